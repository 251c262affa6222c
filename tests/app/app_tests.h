// The test classes of the desktop program; each lives in the file named after it.
#pragma once

#include <QObject>

namespace torvane::app::testing {

// The window as it opens: captions, places, fonts, hidden controls, menus, the grids' layouts.
class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void captionsAndPlaces_data();
    void captionsAndPlaces();
    void hiddenControlsStayHidden();
    void gridLayouts_data();
    void gridLayouts();
    void menus();
    void controlsGrowWithTheWindow();
    void drawingsAreAPaneThatComesBackAsLeft();
    void aboutBox();
};

// "設定": OK applies and writes the keys changed, Cancel changes nothing, a bad number changes
// nothing, the close writes nothing unchanged; a number the file holds that does not read is told
// and kept; no caption runs into a field, and each field is named by its caption for screen readers.
class SettingsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void closingWritesNothingUnlessASettingChanged();
    void unreadableValuesAreToldAndKeptInTheFile();
    void aMissingSettingsFolderIsCreated();
    void updateAppliesAndWritesTheFile();
    void cancelChangesNothing();
    void aBadNumberIsNamedAndNothingIsApplied();
    void diagramSizesOutOfRangeAreRefused();
    void captionsNameTheFieldsAndStayClearOfThem();
};

// Tab "線番": the scan of the sample drawings through the button, navigation, the CSV save.
class WireListTest : public QObject {
    Q_OBJECT
private slots:
    void scanThroughTheButton();
    void aNewScanClearsTheNetHighlight();
    void answeringNoScansNothing();
    void navigationZoomsToTheEntryAndShowsTheMarker();
    void tubeMarkerCsvAsksBeforeReplacing();
    void aMarkerCountThatIsNoNumberIsRefused();
    void closingDuringAScanStopsItFirst();
    void csvWarningsAreShownAfterTheWrite();
    void aScanShowsItsProgressAtABoundedRate();
    void stopEndsAScanOfALargeProjectPromptly();
    void naturalOrder();
    void headerClicksSortInNaturalOrderAndBack();
    void copyFindAndShowFromTheKeyboard();
};

// Tab "端子番号": marks, UP/DOWN/FREE, the split moves, blank rows, delete, clear, the CSV.
class TerminalListTest : public QObject {
    Q_OBJECT
private slots:
    void clickingTheTerminalNumberTogglesTheMark();
    void upDownAndFree();
    void draggingTheNumberMovesTheRow();
    void everyEditIsUndoneAndRedone();
    void csvAndDiagramNeedTwoRows();
    void splitMovesActOnTheSelection();
    void blankRowDeleteAndClearAsk();
    void terminalCsvAsksBeforeReplacing();
    void pickTerminalsInTheDrawingView();
    void picksWorkOnTheDrawingOnScreen();
    void aPickIsCancelledBySwitchingDrawingsOrEsc_data();
    void aPickIsCancelledBySwitchingDrawingsOrEsc();
    void aDiagramOfSizeZeroIsRefused();
};

// Tab "リレー接点": the tally through its button.
class RelayTallyTest : public QObject {
    Q_OBJECT
private slots:
    void tallyThroughTheButton();
    void aTallyShowsItsProgressAtABoundedRate();
    void theStatusBarAndTheTabsSayWhatChanged();
    void stopEndsTheEnginesSelectionsUntilTheNextCommand();
    void aRelayStickingOutOfTheLimitsIsToldInTheMessages();
};

// Drawings as files: closing one (and the question before a changed one goes), the question at
// exit, saves of several drawings all or none, the recent list, a drawing not opened twice, the
// load's findings.
class DrawingFileTest : public QObject {
    Q_OBJECT
private slots:
    void closingAModifiedDrawingAsksFirst_data();
    void closingAModifiedDrawingAsksFirst();
    void aSaveThatFailsKeepsTheDrawingOpen();
    void tabCloseButtonAndTheListsFollow();
    void exitAsksForEachModifiedDrawing();
    void saveChecksEveryDrawingBeforeWritingOne();
    void aBackupPlaceTakenStopsTheSaveBeforeAnyWrite();
    void aDrawingChangedByAnotherProgramIsAskedAbout();
    void saveAsWritesAnotherFile();
    void recentDrawingsLatestFirst();
    void aDrawingOpenIsNotOpenedAgain();
    void loadFindingsAreListed();
};

// The drawing view: opening, extents, zoom, the picks, painting (a heavy drawing frame by frame).
class DrawingViewTest : public QObject {
    Q_OBJECT
private slots:
    void opensEveryDrawingInATab();
    void theFirstFrameIsPaintedOnce();
    void badDrawingIsReportedAndTheWindowGoesOn();
    void wheelZoomsAboutThePointer();
    void leftDragPansAndWZoomsToABox();
    void windowAndCrossingPicks();
    void pointPickAndCancel();
    void highlightsTheNetOfTheCurrentRow();
    void aHeavyDrawingIsPaintedFrameByFrame();
};

// "図面チェック": the findings of the open drawings listed, a finding shown in the drawing view,
// the stop button.
class DrawingCheckTest : public QObject {
    Q_OBJECT
private slots:
    void findingIsListedAndShownInTheDrawing();
    void stopEndsTheCheckAndOtherCommandsWait();
    void acceptedFindingsAreGreyedFilteredAndKept();
};

// Messages: a long list goes into a scrolling dialog of bounded size that copies its text.
class MessageTest : public QObject {
    Q_OBJECT
private slots:
    void longListsScrollInADialogOfBoundedSize();
};

// The program in the user's language: chosen from the system or --lang; in English no Japanese
// text, in Japanese no English word, Qt's own buttons included; no caption cut off in either.
class LanguageTest : public QObject {
    Q_OBJECT
private slots:
    void theLanguageFollowsTheSystemOrTheCommandLine_data();
    void theLanguageFollowsTheSystemOrTheCommandLine();
    void inEnglishNoJapaneseIsShown();
    void inJapaneseNoEnglishIsShown();
    void standardButtonsSpeakTheLanguage();
};

} // namespace torvane::app::testing
