#pragma once

// Command tools: external programs started for a host with its address and login filled in.

#include "config/KHosts.h"
#include "config/utSerializer.h"

namespace korva {

class TKCommandTool : public TKSerializeObjectBase {
public:
    QString Title;
    QString Program;
    QString WorkingDir;
    QString Parameters; // may hold $HOST, $PORT, $USER, $PASS
    bool PromptParameters = false;

    QString ClassName() const override { return QStringLiteral("TKCommandTool"); }
    void AssignTo(TKSerializeObjectBase* dest) const override;
    void LoadFromStream(TKStream& stream) override;
    void SaveToStream(TKStream& stream) const override;
};

class TKCommandToolList : public TKSingleSerializerList {
public:
    TKCommandToolList()
        : TKSingleSerializerList([] { return new TKCommandTool; }, TKHeader(u'T', 1))
    {
    }
    TKCommandTool* Tool(int i) const { return static_cast<TKCommandTool*>(Items(i)); }
    int FindToolByTitle(const QString& title) const;
};

// Replaces $HOST, $PORT, $USER and $PASS, in that order and without regard to case.
QString ExpandMacros(const TKHostItem& host, const QString& text);

} // namespace korva
