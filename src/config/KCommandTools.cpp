/*
 * Copies, stores and finds command tools, and fills a host's details into a text. LoadFromStream
 * and SaveToStream must keep the same fields in the same order, because the stream does not mark
 * which string is which.
 */
#include "KCommandTools.h"

namespace korva {

void TKCommandTool::AssignTo(TKSerializeObjectBase* dest) const
{
    if (auto* d = dynamic_cast<TKCommandTool*>(dest)) {
        d->Title = Title;
        d->Program = Program;
        d->WorkingDir = WorkingDir;
        d->Parameters = Parameters;
        d->PromptParameters = PromptParameters;
        return;
    }
    TKSerializeObjectBase::AssignTo(dest);
}

void TKCommandTool::LoadFromStream(TKStream& s)
{
    Title = s.ReadWideString();
    Program = s.ReadWideString();
    WorkingDir = s.ReadWideString();
    Parameters = s.ReadWideString();
    PromptParameters = s.ReadBoolean();
}

void TKCommandTool::SaveToStream(TKStream& s) const
{
    s.WriteWideString(Title);
    s.WriteWideString(Program);
    s.WriteWideString(WorkingDir);
    s.WriteWideString(Parameters);
    s.WriteBoolean(PromptParameters);
}

int TKCommandToolList::FindToolByTitle(const QString& title) const
{
    // Titles compare case-sensitively, and the first of several equal ones wins.
    for (int i = 0; i < Count(); ++i)
        if (Tool(i)->Title == title)
            return i;
    return -1;
}

QString ExpandMacros(const TKHostItem& host, const QString& text)
{
    // Works on a copy and needs no delimiter after a name: with port 22, "$PORTx" becomes "22x".
    // The password goes in last, so macro-like text inside it stays as it is.
    QString out = text;
    out.replace(QStringLiteral("$HOST"), host.Address, Qt::CaseInsensitive);
    out.replace(QStringLiteral("$PORT"), QString::number(host.Port), Qt::CaseInsensitive);
    out.replace(QStringLiteral("$USER"), host.Username, Qt::CaseInsensitive);
    out.replace(QStringLiteral("$PASS"), host.Password, Qt::CaseInsensitive);
    return out;
}

} // namespace korva
