#pragma once

// The systemd journal read as a classic log file, for hosts that keep no /var/log/messages.

#include "Probes.h"

#include <string>

namespace korva::agent {

// Where one connection's last reply from the journal ended: the entry's cursor and the line it
// was sent as. The line alone cannot tell two entries with the same text apart; the cursor can.
struct JournalPlace {
    std::string cursor;
    std::string line;
};

// The journal's entries as "Mmm dd hh:mm:ss host ident[pid]: message" lines (local time, English
// month, the day padded with a blank; control bytes written as #ooo, as rsyslog does), like
// tailLog: the entries after resume, at most maxLines of them; the last 100 when resume is empty
// or not found. Resume is looked for first at place, when place's line equals it, then as the
// newest entry with that line. place is left at the last entry sent (or found).
// directory: a folder of journal files; empty for the system's journal. A host without any
// journal, or whose journal cannot be opened, gives no lines.
void tailJournal(const std::string& directory, const std::string& resume, std::size_t maxLines,
                 JournalPlace& place, Lines& out);

} // namespace korva::agent
