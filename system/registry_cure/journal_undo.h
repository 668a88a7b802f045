// system/registry_cure/journal_undo.h
// Putting back what the cure journal recorded: a cleared, deleted or
// replaced value is written back as it was, a deleted key tree is created
// again with its values. Platform-independent.
#pragma once

#include "system/registry_cure/cure_journal.h"

namespace zorva::registry_cure {

enum UndoResult : int {
    kUndone = 0,
    kUndonePartly = 1,   // a key was made again, some of its values or subkeys not
    kNotUndone = 2,      // nothing could be put back (or the entry cannot be undone)
    kNothingToUndo = 3,  // an empty journal, or a key snapshot without values and subkeys
};

// An entry with a value snapshot (every code that edits a value) writes the
// value back; codes 3 and 4 with a key snapshot make the key again; any other
// entry gives kNotUndone.
int UndoCureEntry(startup::StartupRegistry& registry, const CureJournalEntry& entry);
// Every entry, the last first: kNothingToUndo for an empty journal,
// kNotUndone when no entry could be undone, kUndonePartly when some entry
// was not undone or only partly, else kUndone.
int UndoCureJournal(startup::StartupRegistry& registry, const CureJournal& journal);

}  // namespace zorva::registry_cure
