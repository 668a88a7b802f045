// system/registry_cure/journal_stream.h
// The cure journal as bytes. All numbers are 32-bit little-endian; a string
// is its length and its bytes, without terminator; a tag is a four-character
// constant stored as a number (so "CURE" reads "ERUC" in the bytes).
//   journal: system directory (string), entry count, the entries; an empty
//            journal is no bytes at all
//   entry:   "CURE", hive, key path, value name, cure code, alternate key
//            path, value type, new value (strings where text), then the
//            snapshot's record when there is one
//   "VALU":  value name, a "VDAT" record
//   "VDAT":  type, size, that many bytes
//   "KEY ":  key name, child count, each child's record ("VALU" or "KEY ")
// The list of failed references is not written: it is for the run's log.
// Platform-independent.
#pragma once

#include <string>
#include <string_view>

#include "system/registry_cure/cure_journal.h"

namespace zorva::registry_cure {

std::string SaveCureJournal(const CureJournal& journal, const std::string& systemDirectory);

// Reads the entries of `bytes` into `journal` (which it replaces) and the
// system directory it was written with. Reading stops at the first entry that
// does not start with "CURE" and at the first record that is cut short or
// nested deeper than kMaxJournalDepth; the entries read whole are kept. An
// entry without a snapshot is followed directly by the next entry. True when
// every entry the journal counts was read.
bool LoadCureJournal(std::string_view bytes, CureJournal* journal, std::string* systemDirectory);

}  // namespace zorva::registry_cure
