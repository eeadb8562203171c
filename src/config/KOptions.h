#pragma once

// The user's options: general behaviour, the look of the five chart kinds, and the colours of
// process states and alert levels, stored together in options.kos. Assigning a group into the
// list's own object is a change of the list, as the options dialog applies them.

#include "config/utSerializer.h"

#include <QList>

namespace korva {

// Colours are 0x00BBGGRR. The desktop theme's grey-text and button-face colours, as stored.
constexpr uint32_t kThemeGrayText = 0x808080;
constexpr uint32_t kThemeButtonFace = 0xF0F0F0;
// Keeps a colour in plain RGB form (the top byte cleared).
constexpr uint32_t ColorToRGB(uint32_t color)
{
    return color & 0x00FFFFFF;
}

class TKColorList {
public:
    TKColorList() = default;
    TKColorList(std::initializer_list<uint32_t> colors)
    {
        for (uint32_t c : colors)
            Append(c);
    }
    void Append(uint32_t color) { m_colors.append(ColorToRGB(color)); }
    uint32_t Get(int i) const { return m_colors.at(i); }
    void Set(int i, uint32_t color) { m_colors[i] = ColorToRGB(color); }
    int Count() const { return int(m_colors.size()); }
    void Resize(int n) { m_colors.resize(n); }
    bool operator==(const TKColorList&) const = default;

private:
    QList<uint32_t> m_colors;
};

struct TChartOption {
    bool AutoScroll = true;
    bool LegendVisible = true;
    bool Chart3D = true;
    uint32_t GridColor = 0xE4A77E;
    uint32_t TextColor = kThemeGrayText;
    uint32_t BackgroundColor = 0xFFFFFF;
    uint32_t LeftWallColor = 0x808080;
    uint32_t BottomWallColor = 0xC0C0C0;
    uint32_t BorderColor = 0xF7DFD6;
    bool BorderVisible = true;
    int32_t BorderWidth = 3;
    uint32_t ShadowColor = 0x808080;
    bool ShadowVisible = true;
    int32_t ShadowSize = 3;
    TKColorList ValueColors;

    void LoadFromStream(TKStream& stream);
    void SaveToStream(TKStream& stream) const;
    bool operator==(const TChartOption&) const = default;
};

enum TKChartKind {
    ckLoad = 0,
    ckCpu = 1,
    ckMemory = 2,
    ckDisk = 3,
    ckNetwork = 4,
    ckChartKinds = 5
};

class TKOptionGeneral : public TKSerializeObjectBase {
public:
    bool ReservedFlag = true;
    bool AutoRunAtLogon = true;
    bool OpenMainWindowOnStart = true;
    bool DoNotAskRecursiveTool = false;
    bool RecursiveToolForGroup = false;
    bool CloseDialogWhenReportCompleted = false;

    QString ClassName() const override { return QStringLiteral("TKOptionGeneral"); }
    QString GetName() const override { return QStringLiteral("General"); }
    void AssignTo(TKSerializeObjectBase* dest) const override;
    void LoadFromStream(TKStream& stream) override;
    void SaveToStream(TKStream& stream) const override;
};

class TKOptionChart : public TKSerializeObjectBase {
public:
    TKOptionChart();
    QList<TChartOption> Charts; // by TKChartKind

    static TChartOption DefaultChart(int kind);
    QString ClassName() const override { return QStringLiteral("TKOptionChart"); }
    QString GetName() const override { return QStringLiteral("Display.Chart"); }
    void AssignTo(TKSerializeObjectBase* dest) const override;
    void LoadFromStream(TKStream& stream) override;
    void SaveToStream(TKStream& stream) const override;
};

class TKOptionProcess : public TKSerializeObjectBase {
public:
    // Running, disk sleep, traced or stopped, zombie, sleeping, paging, dead.
    TKColorList StateColors{0x008000,         0xFFFF00, 0x800000, 0x0000FF,
                            kThemeButtonFace, 0x000080, 0x00FF00};

    QString ClassName() const override { return QStringLiteral("TKOptionProcess"); }
    QString GetName() const override { return QStringLiteral("Display.Process"); }
    void AssignTo(TKSerializeObjectBase* dest) const override;
    void LoadFromStream(TKStream& stream) override;
    void SaveToStream(TKStream& stream) const override;
};

class TKOptionAlerts : public TKSerializeObjectBase {
public:
    // Information, minor, major, critical.
    TKColorList LevelColors{0xC0DCC0, 0x808000, 0xE8864A, 0x0000FF};

    QString ClassName() const override { return QStringLiteral("TKOptionAlerts"); }
    QString GetName() const override { return QStringLiteral("Display.Alerts"); }
    void AssignTo(TKSerializeObjectBase* dest) const override;
    void LoadFromStream(TKStream& stream) override;
    void SaveToStream(TKStream& stream) const override;
};

class TKOptionDisplay : public TKSerializeObjectBase {
public:
    TKOptionProcess Process;
    TKOptionAlerts Alerts;

    QString ClassName() const override { return QStringLiteral("TKOptionDisplay"); }
    QString GetName() const override { return QStringLiteral("Display"); }
    void AssignTo(TKSerializeObjectBase* dest) const override;
    void LoadFromStream(TKStream& stream) override;
    void SaveToStream(TKStream& stream) const override;
};

// How fired alerts reach the user. Kept in a file of its own (alertnotify.ini), since options.kos
// holds exactly its three groups.
struct TKAlertNotifyOptions {
    // Through the desktop's notification service instead of the console's own pop-up.
    bool DesktopNotifications = false;
    // An alert that keeps holding pops up once, and again only after it stopped holding or
    // after the hold-off time; every occurrence still goes into the history.
    bool QuietPopups = false;
    int32_t HoldOffMinutes = 10;

    bool operator==(const TKAlertNotifyOptions&) const = default;
};

class TKOptionList : public TKMultipleSerializerList {
public:
    TKOptionList() : TKMultipleSerializerList(TKHeader(u'O', 1)) {}
};

} // namespace korva
