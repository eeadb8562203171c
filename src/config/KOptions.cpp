/*
 * Stores and restores the option groups as plain sequences of booleans and integers, and copies a
 * group into another object of the same class. No field here is written with a name or tag, so
 * every load has to read in exactly the order its save writes. A chart is one such record, which
 * the chart group repeats after a count, while the display group nests the process and alert
 * groups one behind the other. The copying methods test the destination's class first and leave
 * any other class to the base class.
 */
#include "KOptions.h"

namespace korva {

namespace {

// The stream holds no count for these lists: the present size of the list decides how many
// integers are taken. The list must therefore hold its defaults before loading; StateColors, with
// seven entries, takes seven integers.
void readColors(TKStream& stream, TKColorList& colors)
{
    for (int i = 0; i < colors.Count(); ++i)
        colors.Set(i, uint32_t(stream.ReadInteger()));
}

// Writes no count, so a caller whose list can vary in length has to write one first, as the chart
// does.
void writeColors(TKStream& stream, const TKColorList& colors)
{
    for (int i = 0; i < colors.Count(); ++i)
        stream.WriteInteger(int32_t(colors.Get(i)));
}

} // namespace

void TChartOption::LoadFromStream(TKStream& s)
{
    AutoScroll = s.ReadBoolean();
    LegendVisible = s.ReadBoolean();
    Chart3D = s.ReadBoolean();
    // The mask clears a top byte the stored integer may carry: 0xFF123456 comes in as 0x123456.
    GridColor = ColorToRGB(uint32_t(s.ReadInteger()));
    TextColor = ColorToRGB(uint32_t(s.ReadInteger()));
    BackgroundColor = ColorToRGB(uint32_t(s.ReadInteger()));
    LeftWallColor = ColorToRGB(uint32_t(s.ReadInteger()));
    BottomWallColor = ColorToRGB(uint32_t(s.ReadInteger()));
    BorderColor = ColorToRGB(uint32_t(s.ReadInteger()));
    BorderVisible = s.ReadBoolean();
    BorderWidth = s.ReadInteger();
    ShadowColor = ColorToRGB(uint32_t(s.ReadInteger()));
    ShadowVisible = s.ReadBoolean();
    ShadowSize = s.ReadInteger();
    // The number of value colours differs between chart kinds, so it is stored in front of them. A
    // count of zero or less leaves the list empty.
    const int32_t count = s.ReadInteger();
    // Append only adds, so the list is emptied first; a chart that already had four colours would
    // otherwise keep them ahead of the loaded ones.
    ValueColors = TKColorList();
    for (int32_t i = 0; i < count; ++i)
        ValueColors.Append(uint32_t(s.ReadInteger()));
}

void TChartOption::SaveToStream(TKStream& s) const
{
    s.WriteBoolean(AutoScroll);
    s.WriteBoolean(LegendVisible);
    s.WriteBoolean(Chart3D);
    // The order in these braces is the order in the file; a colour moved here must move in
    // LoadFromStream too.
    for (uint32_t c :
         {GridColor, TextColor, BackgroundColor, LeftWallColor, BottomWallColor, BorderColor})
        s.WriteInteger(int32_t(c));
    s.WriteBoolean(BorderVisible);
    s.WriteInteger(BorderWidth);
    s.WriteInteger(int32_t(ShadowColor));
    s.WriteBoolean(ShadowVisible);
    s.WriteInteger(ShadowSize);
    s.WriteInteger(ValueColors.Count());
    writeColors(s, ValueColors);
}

void TKOptionGeneral::AssignTo(TKSerializeObjectBase* dest) const
{
    // The cast gives null for an object of another class, which then goes to the base class below.
    if (auto* d = dynamic_cast<TKOptionGeneral*>(dest)) {
        d->ReservedFlag = ReservedFlag;
        d->AutoRunAtLogon = AutoRunAtLogon;
        d->OpenMainWindowOnStart = OpenMainWindowOnStart;
        d->DoNotAskRecursiveTool = DoNotAskRecursiveTool;
        d->RecursiveToolForGroup = RecursiveToolForGroup;
        d->CloseDialogWhenReportCompleted = CloseDialogWhenReportCompleted;
        // Comes after the last field, so that whatever reacts to the change finds the complete
        // set.
        d->Changed();
        return;
    }
    TKSerializeObjectBase::AssignTo(dest);
}

// The base class's LoadFromStream is not called here, and SaveToStream leaves it out as well.
// Adding the call on one side alone could shift every flag read after it.
void TKOptionGeneral::LoadFromStream(TKStream& s)
{
    ReservedFlag = s.ReadBoolean();
    AutoRunAtLogon = s.ReadBoolean();
    OpenMainWindowOnStart = s.ReadBoolean();
    DoNotAskRecursiveTool = s.ReadBoolean();
    RecursiveToolForGroup = s.ReadBoolean();
    CloseDialogWhenReportCompleted = s.ReadBoolean();
}

void TKOptionGeneral::SaveToStream(TKStream& s) const
{
    for (bool flag : {ReservedFlag, AutoRunAtLogon, OpenMainWindowOnStart, DoNotAskRecursiveTool,
                      RecursiveToolForGroup, CloseDialogWhenReportCompleted})
        s.WriteBoolean(flag);
}

// Only the value colours depend on the kind; everything else keeps the initial values of
// TChartOption. A kind outside the five gets no value colours.
TChartOption TKOptionChart::DefaultChart(int kind)
{
    TChartOption chart;
    switch (kind) {
    case ckLoad:
        // The blue byte comes first in these values, so 0xFF0000 is pure blue, not red.
        chart.ValueColors = {0xFF0000, 0x800000, 0x808080};
        break;
    case ckCpu:
        chart.ValueColors = {0xFF9900, 0x808000, 0x4080FF, 0x10C1DC};
        break;
    case ckMemory:
        chart.ValueColors = {0x00CC99, 0x800000, 0x808000, 0x808080};
        break;
    case ckDisk:
        chart.ValueColors = {0x000080, 0xFF00FF, 0x5CCC99, 0x00B7B7};
        break;
    case ckNetwork:
        chart.ValueColors = {0x434987, 0xFFFF00};
        break;
    default:
        break;
    }
    return chart;
}

TKOptionChart::TKOptionChart()
{
    // Fills positions 0 to 4 in the order of TKChartKind, so a kind can be used directly as an
    // index into Charts.
    for (int kind = 0; kind < ckChartKinds; ++kind)
        Charts.append(DefaultChart(kind));
}

void TKOptionChart::AssignTo(TKSerializeObjectBase* dest) const
{
    if (auto* d = dynamic_cast<TKOptionChart*>(dest)) {
        // Entry by entry for the positions both hold.
        for (qsizetype i = 0; i < std::min(Charts.size(), d->Charts.size()); ++i)
            d->Charts[i] = Charts[i];
        d->Changed();
        return;
    }
    TKSerializeObjectBase::AssignTo(dest);
}

void TKOptionChart::LoadFromStream(TKStream& s)
{
    TKSerializeObjectBase::LoadFromStream(s);
    const int32_t count = s.ReadInteger();
    // Positions the file does not hold keep their defaults.
    for (int32_t i = 0; i < count && !s.AtEnd(); ++i) {
        // Each chart is read into a local object first, so an exception in the middle of one
        // leaves its position in the list as it was. With a count of 6 and the five defaults,
        // positions 0 to 4 are replaced and the sixth is appended.
        TChartOption chart;
        chart.LoadFromStream(s);
        if (i < Charts.size())
            Charts[i] = chart;
        else
            Charts.append(chart);
    }
}

void TKOptionChart::SaveToStream(TKStream& s) const
{
    TKSerializeObjectBase::SaveToStream(s);
    s.WriteInteger(int32_t(Charts.size()));
    for (const TChartOption& chart : Charts)
        chart.SaveToStream(s);
}

void TKOptionProcess::AssignTo(TKSerializeObjectBase* dest) const
{
    if (auto* d = dynamic_cast<TKOptionProcess*>(dest)) {
        // Replaces the whole list, its length included. This method does not call Changed()
        // itself; TKOptionDisplay does so once both its parts are copied.
        d->StateColors = StateColors;
        return;
    }
    TKSerializeObjectBase::AssignTo(dest);
}

void TKOptionProcess::LoadFromStream(TKStream& s)
{
    TKSerializeObjectBase::LoadFromStream(s);
    readColors(s, StateColors);
}

void TKOptionProcess::SaveToStream(TKStream& s) const
{
    TKSerializeObjectBase::SaveToStream(s);
    writeColors(s, StateColors);
}

void TKOptionAlerts::AssignTo(TKSerializeObjectBase* dest) const
{
    if (auto* d = dynamic_cast<TKOptionAlerts*>(dest)) {
        d->LevelColors = LevelColors;
        return;
    }
    TKSerializeObjectBase::AssignTo(dest);
}

void TKOptionAlerts::LoadFromStream(TKStream& s)
{
    TKSerializeObjectBase::LoadFromStream(s);
    readColors(s, LevelColors);
}

void TKOptionAlerts::SaveToStream(TKStream& s) const
{
    TKSerializeObjectBase::SaveToStream(s);
    writeColors(s, LevelColors);
}

void TKOptionDisplay::AssignTo(TKSerializeObjectBase* dest) const
{
    if (auto* d = dynamic_cast<TKOptionDisplay*>(dest)) {
        d->Process.Assign(&Process);
        d->Alerts.Assign(&Alerts);
        d->Changed();
        return;
    }
    TKSerializeObjectBase::AssignTo(dest);
}

void TKOptionDisplay::LoadFromStream(TKStream& s)
{
    TKSerializeObjectBase::LoadFromStream(s);
    // Alerts starts reading where Process stopped, so these two calls must keep the order
    // SaveToStream uses.
    Process.LoadFromStream(s);
    Alerts.LoadFromStream(s);
}

void TKOptionDisplay::SaveToStream(TKStream& s) const
{
    TKSerializeObjectBase::SaveToStream(s);
    Process.SaveToStream(s);
    Alerts.SaveToStream(s);
}

} // namespace korva
