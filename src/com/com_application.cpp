/*
 * Adapts a running BricsCAD's automation server to the cad interfaces: ComConnector finds the
 * application object, and ComApplication and ComDocuments turn each cad call into a named
 * automation call through Dispatch. ComConnector's members are built in declaration order, so COM
 * is initialised on the thread before the call watch registers its message filter. They are
 * destroyed in reverse, so the application is released while the filter is still registered, and
 * the apartment is left last.
 */
#include "com/com_application.h"

#include "com/com_roles.h"

namespace torvane::com {

// The interface connect asks of the running object; a server that answers E_NOINTERFACE is
// reported as Unsupported.
const IID ApplicationInterfaceId = {0xD48F17B7, 0x773E, 0x4238, {0xA6, 0xC6, 0xB2, 0xBB, 0xEB, 0xAA, 0x9A, 0x1E}};

namespace {

class ComDocuments final : public cad::Documents {
public:
    explicit ComDocuments(Dispatch object) : object_(std::move(object)) {}
    int count() const override { return static_cast<int>(integerOf(*object_.get("Count"), "Documents.Count")); }
    std::unique_ptr<cad::Document> item(int index) const override
    {
        return makeDocument(object_.object("Item", "Document", arguments(Variant::ofInt(index))));
    }

private:
    Dispatch object_;
};

} // namespace

ComApplication::ComApplication(Dispatch application) : application_(std::move(application))
{
    // The window handle is read once here and kept in the shared session, so mainWindowHandle
    // answers without a call to the CAD.
    application_.session().applicationWindow =
        static_cast<std::intptr_t>(integerOf(*application_.get("HWND"), "Application.HWND"));
}

std::unique_ptr<cad::Document> ComApplication::activeDocument()
{
    return makeDocument(application_.object("ActiveDocument", "Document"));
}

std::unique_ptr<cad::Documents> ComApplication::documents()
{
    return std::make_unique<ComDocuments>(application_.object("Documents", "Documents"));
}

std::intptr_t ComApplication::mainWindowHandle() const
{
    return application_.session().applicationWindow;
}

void ComApplication::zoomCenter(double x, double y, double magnification)
{
    // The centre goes to ZoomCenter as one array of two doubles, followed by the magnification.
    application_.call("ZoomCenter", arguments(Variant::ofDoubles({x, y}), Variant::ofDouble(magnification)));
}

ComApartment::ComApartment()
{
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    initialised_ = SUCCEEDED(hr); // S_FALSE too: each success is balanced
}

ComApartment::~ComApartment()
{
    if (initialised_)
        CoUninitialize();
}

ComConnector::ComConnector(std::wstring programId, CallLimits limits)
    : callWatch_(std::move(limits)), programId_(std::move(programId))
{
}

ComConnector::~ComConnector() = default;

cad::Application* ComConnector::connect(ConnectionFailure& failure)
{
    // Each connect first drops the application it had. Failure starts as NotFound, and every early
    // return keeps it except a missing interface.
    application_.reset();
    failure = ConnectionFailure::NotFound;
    CLSID classId{};
    if (FAILED(CLSIDFromProgID(programId_.c_str(), &classId)))
        return nullptr;
    ComRef<IUnknown> running;
    if (FAILED(GetActiveObject(classId, nullptr, running.put())) || !running)
        return nullptr;
    IDispatch* application = nullptr;
    const HRESULT hr = running->QueryInterface(ApplicationInterfaceId, reinterpret_cast<void**>(&application));
    if (hr == E_NOINTERFACE) {
        failure = ConnectionFailure::Unsupported;
        return nullptr;
    }
    if (FAILED(hr) || !application)
        return nullptr;
    // Each successful connect starts a new Session, which the objects later reached from this
    // application share.
    application_ = std::make_unique<ComApplication>(Dispatch(std::make_shared<Session>(), application, "Application"));
    return application_.get();
}

} // namespace torvane::com
