#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

namespace korva::test {

class RealAgent;

// History files for a real agent. Its sampler deletes days older than history_days; a test that
// writes old days starts the agent with historyKeeping(oldest day) among its settings.
QString historyKeeping(const QDate& oldest);
// Writes one day's file (its samples in the agent's text form) into the agent's history folder.
bool writeHistory(const RealAgent& agent, const QDate& day, const QByteArray& samples);

} // namespace korva::test
