#include "AgentHistory.h"

#include "RealAgent.h"
#include "TestHelpers.h"

namespace korva::test {

QString historyKeeping(const QDate& oldest)
{
    // A week of margin: the agent counts days from its own clock and zone.
    return QStringLiteral("history_days = %1").arg(oldest.daysTo(QDate::currentDate()) + 7);
}

bool writeHistory(const RealAgent& agent, const QDate& day, const QByteArray& samples)
{
    return writeFile(
        agent.path(QStringLiteral("history/%1.hist").arg(day.toString(QStringLiteral("yyyyMMdd")))),
        samples);
}

} // namespace korva::test
