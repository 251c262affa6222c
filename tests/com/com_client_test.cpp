// The automation client against the mock BricsCAD in this process: each role and conversion,
// the connection's two failures, and a wire scan that must give what the engine gives directly.
#include <gtest/gtest.h>

#include "cad/connection.h"
#include "com/automation.h"
#include "com/com_application.h"
#include "com/support/mock_bricscad.h"
#include "commands/connection_prelude.h"
#include "commands/list_layouts.h"
#include "scripted/scripted_host.h"
#include "settings/settings.h"
#include "shell/text_grid.h"
#include "support/grid_rows.h"
#include "support/test_drawing.h"
#include "wires/wire_scan.h"

namespace torvane {
namespace {

// Program identifier under which the mock registers its running server; the connectors in these
// tests look the application up by it, and one connection case uses other identifiers to reach no
// server.
const std::wstring TestProgramId = L"Torvane.MockBricscad.Test";

// Builds one sheet: a title block titled with the number and three lines meeting at (50,10) with a
// mark there. That net carries wire number "R"+number, a second net carries "S"+number, and a
// third net has none. For example, sheet("2") carries R2 and S2.
testing::TestDrawing sheet(const std::string& number)
{
    testing::TestDrawing d;
    d.blockBase("TITLE", 5, 3).title(number);
    d.line(10, 10, 50, 10).line(50, 10, 50, 40).mark(50, 10).line(50, 10, 90, 10);
    d.wireNumberBlock(30, 10, "R" + number);
    d.line(10, 100, 80, 100).wireNumberBlock(40, 100, "S" + number);
    d.line(10, 150, 60, 150); // a net without a wire number
    d.terminal(10, 10, "X1-", "7");
    return d;
}

// The mock in this process, registered under a test program identifier.
class MockBricscad {
public:
    // The flags go into state before makeMockApplication so the application is built with them.
    // The second sheet is opened last, and ApplicationAndDocuments expects it to be the active
    // document. baseline is taken once the server runs, so later checks count only the objects the
    // client leaves behind.
    explicit MockBricscad(bool idsAs64Bit = false, bool offerInterface = true)
    {
        state.idsAs64Bit = idsAs64Bit;
        state.offerApplicationInterface = offerInterface;
        state.window = 0x1234;
        sheet("1").openIn(engine, "sheet1.dxf");
        sheet("2").openIn(engine, "sheet2.dxf");
        application = testing::makeMockApplication(engine, state);
        server = std::make_unique<testing::RunningMockServer>(application, TestProgramId);
        baseline = state.liveObjects;
    }
    // The running server is reset before the test's own reference to the application is released.
    ~MockBricscad()
    {
        server.reset();
        application->Release();
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    com::ComApartment apartment;
    testing::MockServerState state;
    engine::ScriptedPort port;
    // Built from &port, which is declared above it and so already exists.
    engine::EmbeddedApplication engine{&port};
    IDispatch* application = nullptr;
    std::unique_ptr<testing::RunningMockServer> server;
    long baseline = 0;
};

// Both the direct and the automation scans go through here with the same layout, settings and
// host. The grids can therefore be compared row for row. defaultAnswer makes the host answer every
// question with yes.
TextGrid scanWith(CadConnector& connector)
{
    ScriptedHost host;
    host.defaultAnswer = true;
    TextGrid grid;
    layOutWireList(grid);
    scanWireNumbers(connector, Settings{}, host, grid);
    return grid;
}

using testing::gridRows;

// The parameter is MockBricscad's idsAs64Bit.
class ComScan : public ::testing::TestWithParam<bool> {};

// Ids as VT_I4 and as VT_I8: the grid (with its hidden id columns) is the engine's own.
TEST_P(ComScan, WireScanOverAutomationEqualsTheEngine)
{
    MockBricscad mock(GetParam());
    // The expected grid comes from the engine itself, read without automation.
    FixedConnector direct(mock.engine);
    const TextGrid expected = scanWith(direct);
    {
        // Scoped, so the connector and every reference it holds are released before the counts
        // below are checked.
        com::ComConnector connector(TestProgramId);
        const TextGrid actual = scanWith(connector);
        EXPECT_EQ(gridRows(actual), gridRows(expected));
        const auto& calls = connector.application()->calls();
        // Proves the line geometry really was read through the mock's members.
        EXPECT_GT(calls.at("StartPoint"), 0u);
        // One name lookup per interface and member, however many calls.
        EXPECT_LT(connector.application()->nameLookups(), 40u);
    }
    // The scan must leave no selection set behind in the drawing.
    EXPECT_EQ(mock.engine.documents()->item(0)->selectionSets()->count(), 0);
    // Every object the client caused is gone again; only those the server itself holds are added
    // to the baseline.
    EXPECT_EQ(mock.state.liveObjects, mock.baseline + mock.state.serverHeldObjects);
}

// The generator names the instances: true gives "Int64Ids", false gives "Int32Ids".
INSTANTIATE_TEST_SUITE_P(IdTypes, ComScan, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Int64Ids" : "Int32Ids"; });

// A call failing in the middle of a scan: the error carries the server's text and HRESULT, the
// named selection sets are gone from the drawing and no reference is left behind.
TEST(ComClient, FailureInTheMiddleOfAScan)
{
    MockBricscad mock;
    mock.state.failingMember = "EndPoint";
    // With failAfter at 3, the failure comes once the scan is under way rather than at its start.
    mock.state.failAfter = 3;
    {
        com::ComConnector connector(TestProgramId);
        try {
            scanWith(connector);
            FAIL() << "the scan went through";
        } catch (const com::AutomationError& e) {
            EXPECT_EQ(e.result(), E_FAIL);
            EXPECT_NE(std::string(e.what()).find("injected failure of EndPoint"), std::string::npos) << e.what();
            // The message must name both the server's own text and the member that failed, in the
            // form "Line.EndPoint".
            EXPECT_NE(std::string(e.what()).find("Line.EndPoint"), std::string::npos) << e.what();
        }
    }
    // Every document is checked, not only the first, since the scan may have made sets in any of
    // them.
    for (int d = 0; d < mock.engine.documentCount(); ++d)
        EXPECT_EQ(mock.engine.documents()->item(d)->selectionSets()->count(), 0) << "document " << d;
    EXPECT_EQ(mock.state.liveObjects, mock.baseline + mock.state.serverHeldObjects);
}

TEST(ComConnection, FailuresGiveTheirMessages)
{
    struct Case {
        const char* name;
        std::wstring programId;
        bool serverRunning;
        bool offerInterface;
        const char* message;
    };
    // Without a running server both identifiers give NoCadMessage. A running server that does not
    // offer the application interface gives UnsupportedCadMessage.
    const Case cases[] = {
        {"unknown program id", L"Torvane.NoSuchProgram", false, true, NoCadMessage},
        {"registered, not running", L"Torvane.MockBricscad.Stopped", false, true, NoCadMessage},
        {"without the application interface", TestProgramId, true, false, UnsupportedCadMessage},
    };
    // The stopped identifier now resolves to the mock's class, yet no server runs for it.
    testing::registerProgramId(L"Torvane.MockBricscad.Stopped", testing::MockApplicationClassId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh mock per case, destroyed at the end of each pass of the loop.
        std::unique_ptr<MockBricscad> mock;
        if (c.serverRunning)
            mock = std::make_unique<MockBricscad>(false, c.offerInterface);
        com::ComConnector connector(c.programId);
        ScriptedHost host;
        CommandEnd end = CommandEnd::Done;
        // The prelude must give no application, mark the command NotConnected and leave exactly
        // one message with the host.
        EXPECT_EQ(runConnectionPrelude(connector, host, std::nullopt, end), nullptr);
        EXPECT_EQ(end, CommandEnd::NotConnected);
        EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
    }
}

// The member order matters: mock starts the server, connector is made next, and app is bound by
// connect() last. Each test therefore starts already connected.
class ComRoles : public ::testing::Test {
protected:
    MockBricscad mock;
    com::ComConnector connector{TestProgramId};
    cad::Application& app = *connect();

    cad::Application* connect()
    {
        ConnectionFailure failure{};
        cad::Application* a = connector.connect(failure);
        // Throwing turns a failed connection into a fixture error rather than a null dereference
        // when app is bound.
        if (!a)
            throw CadError("no connection");
        return a;
    }

    // Group code 0 filters by entity type. The temporary set is erased before returning, so no
    // selection set remains while the returned entity lives on.
    std::unique_ptr<cad::Entity> firstOf(cad::Document& doc, const char* type)
    {
        auto set = doc.selectionSets()->add("SSTEST");
        cad::Filter filter;
        filter.add(0, type);
        set->select(cad::SelectMode::All, std::nullopt, std::nullopt, filter);
        auto entity = set->item(0);
        set->erase();
        return entity;
    }
};

TEST_F(ComRoles, ApplicationAndDocuments)
{
    // 0x1234 is the window handle the mock's constructor put in state.
    EXPECT_EQ(app.mainWindowHandle(), 0x1234);
    auto documents = app.documents();
    ASSERT_EQ(documents->count(), 2);
    EXPECT_EQ(documents->item(0)->name(), "sheet1.dxf");
    auto active = app.activeDocument();
    // The active document is the second sheet, the last one opened.
    EXPECT_TRUE(active->sameDocument(*documents->item(1)));
    EXPECT_FALSE(active->sameDocument(*documents->item(0)));
    documents->item(0)->activate();
    EXPECT_TRUE(app.activeDocument()->sameDocument(*documents->item(0)));
    // The mock records the zoom as one point made of the three arguments.
    app.zoomCenter(12.5, 7.0, 220.0);
    ASSERT_EQ(mock.state.zooms.size(), 1u);
    EXPECT_EQ(mock.state.zooms[0], (cad::Point{12.5, 7.0, 220.0}));

    auto doc = app.activeDocument();
    EXPECT_EQ(cad::variableAsPoint(doc->getVariable("LIMMAX"), "LIMMAX"), (cad::Point{420, 297, 0}));
    doc->regen(0);
    // Only items 0 and 1 exist, so index 5 must fail with the server's error.
    EXPECT_THROW(documents->item(5), com::AutomationError);
}

TEST_F(ComRoles, SelectionSetsLinesAndIds)
{
    auto doc = app.activeDocument();
    auto sets = doc->selectionSets();
    auto set = sets->add("SSWIRE");
    EXPECT_EQ(sets->count(), 1);
    EXPECT_EQ(sets->item(0)->name(), "SSWIRE");
    cad::Filter lines;
    // Group code 8 restricts to the layer WIRE.
    lines.add(0, "LINE").add(8, "WIRE");
    // The window from (0,0) to (100,50) holds the three lines of the first net, ending at (90,10)
    // and (50,40). The nets at y=100 and y=150 lie outside it, hence 3.
    set->select(cad::SelectMode::Window, cad::Point{0, 0, 0}, cad::Point{100, 50, 0}, lines);
    ASSERT_EQ(set->count(), 3);
    auto first = set->item(0);
    cad::Line& line = cad::requireLine(*first);
    EXPECT_EQ(line.startPoint(), (cad::Point{10, 10, 0}));
    EXPECT_EQ(line.endPoint(), (cad::Point{50, 10, 0}));
    EXPECT_EQ(first->layer(), "WIRE");
    const cad::Extents box = first->extents();
    EXPECT_EQ(box.min.x, 10);
    EXPECT_EQ(box.max.x, 50);
    auto again = doc->objectById(first->objectId());
    EXPECT_EQ(cad::requireLine(*again).endPoint(), line.endPoint());

    set->clear();
    EXPECT_EQ(set->count(), 0);
    // The fence along x=45 from y=5 to y=105 crosses (10,10)-(50,10) and (10,100)-(80,100): 2
    // lines.
    set->selectByPolygon(cad::SelectMode::Fence, {{45, 5, 0}, {45, 105, 0}}, lines);
    EXPECT_EQ(set->count(), 2);
    set->erase();
    EXPECT_EQ(sets->count(), 0);
    // An id that belongs to no object raises AutomationError.
    EXPECT_THROW(doc->objectById(999999), com::AutomationError);
}

TEST_F(ComRoles, BlockReferencesAndAttributes)
{
    auto doc = app.activeDocument();
    auto entity = firstOf(*doc, "INSERT");
    cad::BlockRef& title = cad::requireBlockRef(*entity);
    EXPECT_EQ(title.name(), "TITLE");
    EXPECT_EQ(title.insertionPoint(), (cad::Point{400, 10, 0}));
    ASSERT_TRUE(title.hasAttributes());
    auto attributes = title.attributes();
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(attributes[0]->tag(), "ZSHEET");
    // The active document is sheet 2, so its title attribute reads "2".
    EXPECT_EQ(attributes[0]->text(), "2");
    attributes[0]->setText("図面２");
    // A fresh attributes() call shows that the text was written to the drawing, not just to the
    // wrapper.
    EXPECT_EQ(title.attributes()[0]->text(), "図面２");
    const cad::BlockPlacement placement = title.placement();
    EXPECT_EQ(placement.scale.x, 1.0);
    EXPECT_EQ(placement.rotation, 0.0);
    EXPECT_EQ(placement.basePoint, (cad::Point{5, 3, 0}));
    title.placement();
    // placement() was called twice, yet Origin was asked only once.
    EXPECT_EQ(connector.application()->calls().at("Origin"), 1u) << "the base point is read once per block";
    EXPECT_TRUE(title.constantAttributes().empty());
    // A block reference gives no line view.
    EXPECT_EQ(entity->asLine(), nullptr);
}

TEST_F(ComRoles, LayersUtilityAndModelSpace)
{
    auto doc = app.activeDocument();
    auto layers = doc->layers();
    std::unique_ptr<cad::Layer> title;
    for (int i = 0; i < layers->count(); ++i)
        if (auto layer = layers->item(i); layer->name() == "TITLE")
            title = std::move(layer);
    ASSERT_TRUE(title);
    title->setLocked(true);
    EXPECT_TRUE(title->locked());
    title->setLocked(false);
    EXPECT_FALSE(title->locked());

    mock.port.pointPicks = {cad::Point{5, 6, 0}, std::nullopt};
    auto utility = doc->utility();
    EXPECT_EQ(utility->getPoint("点を指示"), (cad::Point{5, 6, 0}));
    EXPECT_EQ(mock.port.prompts.at(0), "点を指示");
    EXPECT_THROW(utility->getPoint("again"), com::AutomationError);

    auto space = doc->modelSpace();
    auto box = space->addPolyline({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}});
    box->setClosed(true);
    box->arrayRectangular(3, 1, 1, -5, 0, 0);
    auto text = space->addText("端子 X1", {1, 1, 0}, 2.5);
    text->setHorizontalAlignment(cad::HorizontalAlignment::Center);
    text->setJustification(cad::TextJustification::MiddleCenter);
    text->setAlignmentPoint({5, 2.5, 0});
    text->setRotation(0.5);
    text->setWidthFactor(0.8);
    auto found = firstOf(*doc, "TEXT");
    // The added text must be the first TEXT the selection returns.
    EXPECT_EQ(found->objectId(), text->objectId());
    EXPECT_NE(found->asText(), nullptr);
}

TEST_F(ComRoles, OnScreenPickKeepsWhatPassesTheFilter)
{
    auto doc = app.activeDocument();
    auto all = doc->selectionSets()->add("SSALL");
    // An empty filter selects every entity, so ids holds all of them for the simulated user pick.
    all->select(cad::SelectMode::All, std::nullopt, std::nullopt, cad::Filter{});
    std::vector<cad::ObjectId> ids;
    for (int i = 0; i < all->count(); ++i)
        ids.push_back(all->item(i)->objectId());
    all->erase();
    mock.port.entityPicks = {ids};
    auto set = doc->selectionSets()->add("SSTB");
    cad::Filter terminals;
    // Group code 2 is the block name. The user picks every entity, but only what passes this
    // filter may stay.
    terminals.add(0, "INSERT").add(2, "INCIR1");
    set->selectOnScreen(terminals);
    ASSERT_EQ(set->count(), 1);
    EXPECT_EQ(cad::requireBlockRef(*set->item(0)).name(), "INCIR1");
    set->erase();
}

// Before a pick the application's main window comes to the front, where the user works.
TEST(ComForeground, PicksBringTheApplicationToTheFront)
{
    // Visible top-level windows of this process, so foreground changes can be observed.
    const auto topWindow = [](const wchar_t* title) {
        return CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    };
    const HWND cad = topWindow(L"cad");
    const HWND ours = topWindow(L"ours");
    MockBricscad mock;
    // The mock reports the "cad" window as the application's main window.
    mock.state.window = reinterpret_cast<std::intptr_t>(cad);
    com::ComConnector connector(TestProgramId);
    ConnectionFailure failure{};
    cad::Application& app = *connector.connect(failure);
    auto doc = app.activeDocument();

    SetForegroundWindow(ours);
    ASSERT_EQ(GetForegroundWindow(), ours);
    mock.port.pointPicks = {cad::Point{1, 2, 0}};
    doc->utility()->getPoint("pick");
    // getPoint must have brought the application's window to the front before asking.
    EXPECT_EQ(GetForegroundWindow(), cad);

    // The same check for an on-screen selection.
    SetForegroundWindow(ours);
    auto set = doc->selectionSets()->add("SSPICK");
    set->selectOnScreen(cad::Filter{});
    EXPECT_EQ(GetForegroundWindow(), cad);
    set->erase();
    DestroyWindow(ours);
    DestroyWindow(cad);
}

TEST(ComConversions, TextsArraysAndBooleans)
{
    // The set covers an empty text, plain ASCII, Japanese, and a character outside the Basic
    // Multilingual Plane, which needs a surrogate pair in UTF-16; each must survive the round
    // trip.
    for (const std::string text : {"", "SSWIRE", "有効な BricsCAD が見つかりません．", "𝄞 x"}) {
        com::Variant v = com::Variant::ofText(text);
        EXPECT_EQ(com::textOf(*v, "text"), text);
    }
    // VARIANT_BOOL true is -1, not 1.
    EXPECT_EQ(com::Variant::ofBool(true)->boolVal, -1);
    EXPECT_EQ(com::Variant::ofBool(false)->boolVal, 0);

    // An array whose bounds start at 1 is read from its lower bound.
    SAFEARRAYBOUND bound{3, 1};
    // Elements 1 to 3 hold 1.5, 3.0 and 4.5, which must come back as x, y and z.
    SAFEARRAY* array = SafeArrayCreate(VT_R8, 1, &bound);
    for (LONG i = 1; i <= 3; ++i) {
        double d = i * 1.5;
        SafeArrayPutElement(array, &i, &d);
    }
    com::Variant point = com::Variant::ofArray(VT_R8, array);
    EXPECT_EQ(com::pointOf(*point, "point"), (cad::Point{1.5, 3.0, 4.5}));
    // A text is not a point, so pointOf throws CadError.
    EXPECT_THROW(com::pointOf(*com::Variant::ofText("x"), "point"), CadError);

    cad::Filter filter;
    filter.add(0, "INSERT").add(2, "端子*");
    auto [codes, values] = com::filterArguments(filter);
    EXPECT_EQ(codes->vt, VT_ARRAY | VT_I2);
    EXPECT_EQ(values->vt, VT_ARRAY | VT_VARIANT);
    // Index 1 is the second filter entry, (2, "端子*").
    LONG index = 1;
    std::int16_t code = 0;
    SafeArrayGetElement(codes->parray, &index, &code);
    EXPECT_EQ(code, 2);
    com::Variant value;
    SafeArrayGetElement(values->parray, &index, value.get());
    EXPECT_EQ(com::textOf(*value, "value"), "端子*");
}

// An IUnknown of its own that hands out another object's IDispatch, as a server's tear-off does.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class TearOff final : public IUnknown {
public:
    // Asked for IDispatch, it forwards to the target and so yields a pointer other than itself;
    // asked for IUnknown, it yields itself.
    explicit TearOff(IDispatch* target) : target_(target) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IDispatch))
            return target_->QueryInterface(iid, out);
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // Release only counts down and never deletes, because the test keeps the object on its stack.
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

private:
    IDispatch* target_;
    ULONG references_ = 1;
};
#pragma GCC diagnostic pop

TEST(ComConversions, ArraysByReferenceAndObjectsOfEveryKind)
{
    SAFEARRAY* numbers = SafeArrayCreateVector(VT_R8, 0, 2);
    for (LONG i = 0; i < 2; ++i) {
        double d = i + 0.5;
        SafeArrayPutElement(numbers, &i, &d);
    }
    VARIANT byReference;
    // A by-reference array: doublesOf must read through pparray.
    byReference.vt = VT_BYREF | VT_ARRAY | VT_R8;
    byReference.pparray = &numbers;
    EXPECT_EQ(com::doublesOf(byReference, "numbers"), (std::vector<double>{0.5, 1.5}));

    testing::MockServerState state;
    com::ComRef<IDispatch> object(new testing::MockDispatch(state));
    TearOff tearOff(object.get());
    SAFEARRAY* unknowns = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    LONG first = 0;
    SafeArrayPutElement(unknowns, &first, static_cast<IUnknown*>(&tearOff));
    com::Variant unknownArray = com::Variant::ofArray(VT_UNKNOWN, unknowns);
    const auto fromUnknowns = com::objectsOf(*unknownArray, "objects");
    ASSERT_EQ(fromUnknowns.size(), 1u);
    // objectsOf queried for IDispatch, so it gets the target's pointer rather than the tear-off's.
    EXPECT_EQ(fromUnknowns[0].get(), object.get()); // asked for IDispatch, not taken as one

    SAFEARRAY* dispatches = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    SafeArrayPutElement(dispatches, &first, object.get());
    VARIANT dispatchesByReference;
    dispatchesByReference.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    dispatchesByReference.pparray = &dispatches;
    const auto fromReference = com::objectsOf(dispatchesByReference, "objects");
    ASSERT_EQ(fromReference.size(), 1u);
    EXPECT_EQ(fromReference[0].get(), object.get());
    // These two arrays were wrapped in plain VARIANTs by reference, so they are destroyed here by
    // hand.
    SafeArrayDestroy(dispatches);
    SafeArrayDestroy(numbers);

    SAFEARRAY* texts = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    com::Variant text = com::Variant::ofText("no object");
    SafeArrayPutElement(texts, &first, text.get());
    com::Variant textArray = com::Variant::ofArray(VT_VARIANT, texts);
    // A text element is not an object, so objectsOf throws CadError.
    EXPECT_THROW(com::objectsOf(*textArray, "objects"), CadError);
}

} // namespace
} // namespace torvane
