// Saving several drawings of the embedded engine together: every one checked before any is
// written, then written in order, and a write that fails all the same reported as which were
// written and which were not. The front ends word the report their own way.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace torvane::engine {

// A document to save; with replaceChanged, its file is replaced even when another program
// changed it since it was read (the user said so).
struct DrawingSave {
    int document = 0;
    bool replaceChanged = false;
};

// A drawing written: its document, the previous file kept as .bak, and what the write had to
// assume.
struct SavedDrawing {
    int document = 0;
    std::filesystem::path backup;
    Warnings warnings;
};

struct DrawingSaveReport {
    std::vector<SavedDrawing> written;
    // Empty when every drawing was written; otherwise why the first of notWritten was not.
    std::string error;
    UserText errorText; // the same, translatable
    // The drawing whose write failed and those after it.
    std::vector<int> notWritten;

    bool complete() const { return error.empty(); }
};

// The modified documents among these, in their order.
std::vector<DrawingSave> modifiedDrawings(const EmbeddedApplication& app, const std::vector<int>& documents);

// Checks that every drawing's file can be replaced (shell/file_checks.h: a regular file, writable
// unless overwriteReadOnly, unchanged since it was read unless replaceChanged, its folder
// writable): throws Error listing every one that cannot, and then none is written. readOnlyHint
// follows the refusal of a read-only file (how the user allows it).
void checkDrawingSaves(EmbeddedApplication& app, const std::vector<DrawingSave>& drawings, bool overwriteReadOnly,
                       const UserText& readOnlyHint = {});

// Checks them all as checkDrawingSaves does (throwing before any write), then writes them in
// order, each atomically with its previous file kept as .bak. A write that fails ends the
// saving: the report names it and those written before.
DrawingSaveReport saveDrawings(EmbeddedApplication& app, const std::vector<DrawingSave>& drawings,
                               bool overwriteReadOnly, const UserText& readOnlyHint = {});

} // namespace torvane::engine
