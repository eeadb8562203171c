#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace korva::test {

// Journals are made without a running journald: systemd-journal-remote writes export-format
// text into a journal file. Empty when it is not installed.
QString journalWriter();

#define REQUIRE_JOURNAL_WRITER()                                                                   \
    if (korva::test::journalWriter().isEmpty())                                                    \
    QSKIP("systemd-journal-remote is not installed (scripts/deps.sh installs it): no journal "     \
          "can be made for the test")

// One journal entry; empty fields are left out of it.
struct Entry {
    Entry(qint64 at, QByteArray text) : second(at), message(std::move(text)) {}
    qint64 second;
    QByteArray message;
    QByteArray ident = "app";
    QByteArray pid = "100";
    QByteArray host = "web1";
    QByteArray comm;
};

// The entries in the journal export format.
QByteArray exportText(const QList<Entry>& entries);
// Adds the entries to the journal in folder (made when missing).
bool appendJournal(const QString& folder, const QList<Entry>& entries);

} // namespace korva::test
