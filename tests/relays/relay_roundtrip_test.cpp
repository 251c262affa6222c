// The tally's write-back read by an independent DXF library: python3-ezdxf reads each drawing
// before and after, and finds exactly the coil attributes changed and nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands/list_layouts.h"
#include "dxf/drawing.h"
#include "relays/relay_tally.h"
#include "scripted/scripted_host.h"
#include "support/relay_drawing.h"

using namespace torvane;
using torvane::testing::RelayDrawing;
namespace fs = std::filesystem;

namespace {

// The interpreter is looked up at this fixed path; SetUp skips the test when it cannot import
// ezdxf there.
constexpr const char* Python = "/usr/bin/python3";

// make PATH: a drawing written by ezdxf (R2010, with handles and owners) with coils and contacts.
// dump PATH: every header variable (but the stamps ezdxf sets on loading), layer, block entity, model-space entity and
// attribute of the drawing, one JSON line each, then the number of errors ezdxf's audit finds.
constexpr const char* Script = R"PY(
import json, sys, ezdxf

def plain(v):
    if v is None or isinstance(v, (bool, int, float, str)):
        return v
    try:
        return [plain(x) for x in v]
    except TypeError:
        return str(v)

def attribs(e):
    return {k: plain(v) for k, v in e.dxf.all_existing_dxf_attribs().items()}

def line(*items):
    return json.dumps(list(items), sort_keys=True)

# Stamped by ezdxf itself when it loads a drawing (time of day, fresh GUIDs).
STAMPS = {'$TDCREATE', '$TDUPDATE', '$TDUCREATE', '$TDUUPDATE', '$VERSIONGUID', '$FINGERPRINTGUID'}

def dump(path):
    doc = ezdxf.readfile(path)
    out = []
    for name in sorted(doc.header.varnames()):
        if name not in STAMPS:
            out.append(line('HEADER', name, plain(doc.header[name])))
    for layer in doc.layers:
        out.append(line('LAYER', attribs(layer)))
    for block in doc.blocks:
        out.append(line('BLOCK', block.name, attribs(block.block)))
        for e in block:
            out.append(line('IN-BLOCK', block.name, e.dxftype(), attribs(e)))
    for e in doc.modelspace():
        out.append(line('ENTITY', e.dxftype(), attribs(e)))
        for a in getattr(e, 'attribs', []):
            out.append(line('ATTRIB', attribs(a)))
    out.append('AUDIT errors=%d' % len(doc.audit().errors))
    print('\n'.join(out))

def make(path):
    doc = ezdxf.new('R2010')
    doc.header['$LIMMIN'] = (0, 0)
    doc.header['$LIMMAX'] = (420, 297)
    for name in ('WIRE', 'SENBAN', 'ORG_SYM'):
        doc.layers.add(name)
    coil = doc.blocks.new('COIL')
    coil.add_lwpolyline([(-3, -2), (3, -2), (3, 2), (-3, 2)], close=True)
    for tag, x, y in (('NAME', -2, 3), ('SPEC', -2, -4), ('TYPE', 4, 0), ('TYPE1', 4, -1.5)):
        coil.add_attdef(tag, (x, y), dxfattribs={'height': 1})
    for name in ('ACON', 'BCON'):
        b = doc.blocks.new(name)
        b.add_line((0, 0.6), (0, 3))
        b.add_line((0, 3), (1.5, 7))
        b.add_line((0, 7), (0, 9.4))
        b.add_attdef('NAME', (2, 5), dxfattribs={'height': 1})
        for i, y in ((1, 0), (2, 10)):
            marker = b.add_attdef('P%d' % i, (0, y), text=str(i), dxfattribs={'height': 0.5, 'layer': 'ORG_SYM'})
            marker.dxf.flags = 2
    senban = doc.blocks.new('SENBAN')
    senban.add_lwpolyline([(-1.5, 0.5), (1.5, 0.5), (1.5, 3), (-1.5, 3)], close=True)
    senban.add_attdef('SENBAN', (-1, 1), dxfattribs={'height': 1.5})
    msp = doc.modelspace()

    def insert(name, x, y, layer, values, rotation=0):
        ref = msp.add_blockref(name, (x, y), dxfattribs={'layer': layer, 'rotation': rotation})
        for tag, value in values:
            ref.add_attrib(tag, value, (x, y), dxfattribs={'layer': layer, 'height': 1})

    def contact(name, x, y, relay, top):
        insert(name, x, y, 'WIRE', [('NAME', relay)])
        if top:
            msp.add_line((x, y + 10), (x, y + 20), dxfattribs={'layer': 'WIRE'})
            insert('SENBAN', x, y + 15, 'SENBAN', [('SENBAN', top)], rotation=90)

    insert('COIL', 20, 200, 'WIRE', [('NAME', 'R1'), ('SPEC', 'old'), ('TYPE', 'MY2'), ('TYPE1', '-DC24')])
    insert('COIL', 40, 200, 'WIRE', [('NAME', 'R2'), ('SPEC', '(1a)')])
    insert('COIL', 60, 200, 'WIRE', [('NAME', '\u30ea\u30ec\u30fc3'), ('SPEC', '')])
    contact('ACON', 50, 100, 'R1', '11')
    contact('ACON', 70, 100, 'R1', 'C1')
    contact('BCON', 110, 100, 'R1', 'C1')
    contact('ACON', 150, 100, 'R2', '')
    msp.add_circle((300, 250), 5)
    doc.saveas(path)

{'make': make, 'dump': dump}[sys.argv[1]](sys.argv[2])
)PY";

// Read and written in binary mode, so line endings, including any CR, reach the comparisons
// unchanged.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Each test gets its own temporary directory, named by process id and test name, holding the
// script and every file it writes.
class RelayRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::system((std::string(Python) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << Python << " cannot import ezdxf";
        dir_ = fs::temp_directory_path() / ("torvane_relays_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left in a directory of the same name before the test writes there.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeAll(dir_ / "script.py", Script);
    }
    void TearDown() override
    {
        // After a failure the directory is kept, so its drawings, dumps and .err files can be
        // inspected.
        if (!dir_.empty() && !HasFailure())
            fs::remove_all(dir_);
    }

    // Runs the script with a command and a file. Standard output goes to output and standard error
    // to output plus ".err". A nonzero exit fails the test and shows that error text. Paths are
    // single-quoted for the shell.
    void python(const std::string& command, const fs::path& file, const fs::path& output)
    {
        const std::string line = std::string(Python) + " '" + (dir_ / "script.py").string() + "' " + command + " '" +
                                 file.string() + "' > '" + output.string() + "' 2> '" + output.string() + ".err'";
        ASSERT_EQ(std::system(line.c_str()), 0) << readAll(output.string() + ".err");
    }
    // The dump is written beside the drawing as its file name plus ".dump" and read back one line
    // per entry.
    std::vector<std::string> dump(const fs::path& file)
    {
        const fs::path out = dir_ / (file.filename().string() + ".dump");
        python("dump", file, out);
        std::vector<std::string> lines;
        std::istringstream in(readAll(out));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    // Runs the tally over the files and saves the drawings it changed, as `relays --write` does.
    RelayTallyResult tallyAndSave(const std::vector<fs::path>& files)
    {
        // Each file becomes a document in this application, in the order given. The scripted host
        // is given a single yes answer, and the tally runs with default settings.
        engine::EmbeddedApplication app;
        for (const fs::path& f : files)
            app.open(f);
        ScriptedHost host;
        host.answers = {true};
        TextGrid grid;
        layOutRelayList(grid);
        FixedConnector connector(app);
        RelayTallyResult outcome = tallyRelayContacts(connector, Settings{}, host, grid);
        // Only documents that received a coil write are passed to saveIfModified; the others are
        // never saved.
        for (const CoilWrite& w : outcome.coilWrites)
            app.saveIfModified(w.documentIndex);
        return outcome;
    }

    // The lines of after that differ from before must be exactly the ATTRIB lines whose text
    // went from the old to the new value, once per change.
    void expectOnlyChanges(const fs::path& original, const fs::path& written,
                           std::vector<std::pair<std::string, std::string>> changes)
    {
        const std::vector<std::string> before = dump(original);
        const std::vector<std::string> after = dump(written);
        ASSERT_FALSE(after.empty());
        // The dump's last line is ezdxf's audit count. Equal line counts before and after mean no
        // entry was added or removed.
        EXPECT_EQ(after.back(), "AUDIT errors=0");
        ASSERT_EQ(before.size(), after.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i] == after[i])
                continue;
            bool explained = false;
            // Each expected change can explain at most one line and is removed once used, so a
            // change listed twice must appear twice. For ("old","(1a,1c)"), the before line with
            // "text": "old" must equal the after line once that text reads "(1a,1c)".
            for (auto it = changes.begin(); it != changes.end(); ++it) {
                const std::string from = "\"text\": \"" + it->first + "\"";
                const std::string to = "\"text\": \"" + it->second + "\"";
                std::string expected = before[i];
                const std::size_t at = expected.find(from);
                // rfind with position 0 tests for a prefix, so only ATTRIB lines can be explained.
                if (before[i].rfind("[\"ATTRIB\"", 0) != 0 || at == std::string::npos)
                    continue;
                expected.replace(at, from.size(), to);
                if (expected == after[i]) {
                    changes.erase(it);
                    explained = true;
                    break;
                }
            }
            EXPECT_TRUE(explained) << "unexpected change:\n  " << before[i] << "\n  " << after[i];
        }
        // A change left over here is one the tally was expected to make but did not.
        EXPECT_TRUE(changes.empty()) << changes.size() << " expected changes not found";
    }

    // Byte for byte, the written file differs from the original only in the lines of the
    // changed values.
    static void expectOnlyValueLinesChanged(const std::string& original, const std::string& written,
                                            const std::vector<std::pair<std::string, std::string>>& changes)
    {
        auto lines = [](const std::string& text) {
            std::vector<std::string> out;
            std::istringstream in(text);
            for (std::string l; std::getline(in, l);)
                out.push_back(l);
            return out;
        };
        const std::vector<std::string> before = lines(original);
        const std::vector<std::string> after = lines(written);
        // The files are split on newlines, and differing line pairs are collected in file order. A
        // trailing CR is stripped from each pair so CRLF files compare too. The pairs must then
        // equal the expected changes exactly and in the same order.
        ASSERT_EQ(before.size(), after.size());
        std::vector<std::pair<std::string, std::string>> found;
        for (std::size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                found.emplace_back(before[i], after[i]);
        for (auto& [from, to] : found) {
            while (!from.empty() && from.back() == '\r')
                from.pop_back();
            while (!to.empty() && to.back() == '\r')
                to.pop_back();
        }
        EXPECT_EQ(found, changes);
    }

    fs::path dir_;
};

TEST_F(RelayRoundTrip, EzdxfDrawingGetsOnlyItsCoilAttributesChanged)
{
    const fs::path file = dir_ / "ezdxf.dxf";
    python("make", file, dir_ / "make.out");
    const std::string original = readAll(file);
    // A copy is kept because the tally saves over the file itself; this copy is what the ezdxf
    // dump compares against.
    writeAll(dir_ / "original.dxf", original);

    const RelayTallyResult outcome = tallyAndSave({file});
    // R1 has two ACON contacts and one BCON, two of them under the same top number C1, and its
    // SPEC goes from "old" to "(1a,1c)". The third coil has no contacts and gets "()". R2 already
    // reads "(1a)" and is not written.
    ASSERT_EQ(outcome.coilWrites.size(), 2u);
    // Saving keeps the original bytes in a .bak file beside the drawing.
    EXPECT_EQ(readAll(dir_ / "ezdxf.dxf.bak"), original);
    expectOnlyValueLinesChanged(original, readAll(file), {{"old", "(1a,1c)"}, {"", "()"}});
    expectOnlyChanges(dir_ / "original.dxf", file, {{"old", "(1a,1c)"}, {"", "()"}});
}

TEST_F(RelayRoundTrip, R12DrawingChangedAndUnchangedDrawingUntouched)
{
    const fs::path changed = dir_ / "sheet1.dxf";
    const fs::path unchanged = dir_ / "sheet2.dxf";
    const std::string first = RelayDrawing("1")
                                  .coil(20, 200, "R1", "old", {{"TYPE", "MY2"}})
                                  .a(50, 100, "R1", "", "C")
                                  .b(70, 100, "R1", "", "C")
                                  .coil(40, 200, "R2", "(1a)")
                                  .a(90, 100, "R2")
                                  .drawing.dxf();
    // One more A contact of R1 on the second sheet: 2 A, 1 B, 1 pair in all.
    const std::string second = RelayDrawing("2").a(50, 100, "R1").b(70, 100, "R9").drawing.dxf();
    writeAll(changed, first);
    writeAll(unchanged, second);
    writeAll(dir_ / "original.dxf", first);

    const RelayTallyResult outcome = tallyAndSave({changed, unchanged});
    // Only R1's coil on the first sheet is written, because R2 already reads "(1a)". The second
    // sheet holds no coil, so it keeps its exact bytes and gets no .bak.
    ASSERT_EQ(outcome.coilWrites.size(), 1u);
    EXPECT_EQ(readAll(unchanged), second);
    EXPECT_FALSE(fs::exists(dir_ / "sheet2.dxf.bak"));
    EXPECT_EQ(readAll(dir_ / "sheet1.dxf.bak"), first);
    expectOnlyValueLinesChanged(first, readAll(changed), {{"old", "(1a,1c)"}});
    expectOnlyChanges(dir_ / "original.dxf", changed, {{"old", "(1a,1c)"}});
}

} // namespace
