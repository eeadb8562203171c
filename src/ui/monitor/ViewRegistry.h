#pragma once

#include "config/KHosts.h"

#include <QIcon>
#include <QList>

namespace korva {

struct FormClass;

// A view a monitor window offers: its class, the caption it is listed under, its icon, and the
// host category that must be monitored for it to be listed (-1: every host has it).
struct MonitorView {
    const FormClass* Class = nullptr;
    const char* Caption = nullptr; // translated in the context "MonitorView"
    const char* Icon = nullptr;    // a freedesktop icon name, see ThemedIcon
    int Category = -1;
};

// The monitor views in the order of the category panel's Monitor bar, then the views reached
// otherwise (the process tree, the logs, the alert lists), which have no caption.
const QList<MonitorView>& MonitorViews();
// The caption of a listed view, translated.
QString MonitorViewCaption(const MonitorView& view);
// The icon of a view's class in the category panel, the tool bar and the title line; none for a
// class the table does not hold.
QIcon ViewIcon(const FormClass* formClass);

} // namespace korva
