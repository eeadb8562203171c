/*
 * Keeps the latest message list in a member and redraws after each new one; a null list changes
 * nothing.
 */
#pragma once

#include "sessions/KSysLogMsg.h"
#include "ui/framework/Viewer.h"

namespace korva {

class SysLogViewer : public Viewer {
public:
    virtual void SetData(const TKSysLogMessageItems* messages)
    {
        if (!messages)
            return;
        m_messages = *messages;
        // Refresh draws from m_messages, so the assignment must come first.
        Refresh();
    }
    const TKSysLogMessageItems& Data() const { return m_messages; }

protected:
    TKSysLogMessageItems m_messages;
};

} // namespace korva
