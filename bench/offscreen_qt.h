// What the desktop program's benchmarks do before they make their QApplication: the offscreen
// platform unless another is chosen, and its warnings about window calls it cannot honour (raise,
// size hints) dropped, since a desktop's platform says nothing there: neither their time nor their
// lines are measured.
#pragma once

#include <QString>
#include <QtGlobal>

namespace torvane::bench {

inline void useQuietOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QtMessageHandler passOn = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.startsWith(QLatin1String("This plugin does not support")))
            passOn(type, context, message);
    });
}

} // namespace torvane::bench
