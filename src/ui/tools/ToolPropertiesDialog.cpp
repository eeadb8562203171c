/*
 * A modal form for one command tool that works on its own copy, so the caller's tool stays as it
 * was until the form is confirmed. SetTool() loads the copy and the fields, CanAccept() checks the
 * fields and writes them back, and Edit() wraps both around the modal run. The prompt checkbox
 * rules the parameters field: while it is ticked the field is disabled and may be blank, and
 * inserting a macro unticks it.
 */
#include "ui/tools/ToolPropertiesDialog.h"

#include "config/KCommandTools.h"
#include "config/utCmdToolPolicy.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormDialog.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ModalRun.h"
#include "ui/widgets/Controls.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLatin1String>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

namespace korva {

namespace {

// The bare macro is kept under this role, because an item's visible text also holds padding and a
// description and could not be inserted as it is.
constexpr int kMacroRole = Qt::UserRole;

// The macros a tool's parameters may hold, as the command tools expand them.
const std::pair<const char*, const char*> kMacros[] = {
    {"$HOST", QT_TRANSLATE_NOOP("korva::ToolPropertiesDialog", "Host Address")},
    {"$PORT", QT_TRANSLATE_NOOP("korva::ToolPropertiesDialog", "Host Port")},
    {"$USER", QT_TRANSLATE_NOOP("korva::ToolPropertiesDialog", "Host Username")},
    {"$PASS", QT_TRANSLATE_NOOP("korva::ToolPropertiesDialog", "Host Password")}};

} // namespace

ToolPropertiesDialog::ToolPropertiesDialog(QWidget* parent)
    : FormDialog(parent), m_title(new QLineEdit), m_program(new QLineEdit),
      m_workingDir(new QLineEdit), m_parameters(new QLineEdit),
      m_prompt(new QCheckBox(tr("&Prompt to input parameters"))), m_macros(new QListWidget),
      m_ok(DialogButton(tr("&Ok"))), m_cancel(DialogButton(tr("&Cancel")))
{
    setWindowTitle(tr("Tool Property"));
    NameControl(m_prompt, m_prompt->text());
    QPushButton* browse = DialogButton(tr("&Browse"));
    QPushButton* insert = DialogButton(tr("&Insert"));

    // The descriptions line up behind the macros in a fixed-pitch font.
    m_macros->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    for (const auto& [macro, description] : kMacros) {
        // The width of -10 pads the macro on the right: $HOST gets five spaces, then the one from
        // the pattern, so its description starts at the twelfth character.
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 %2").arg(QLatin1String(macro), -10).arg(tr(description)), m_macros);
        item->setData(kMacroRole, QString::fromLatin1(macro));
    }
    m_macros->setCurrentRow(0);
    const int rows = int(std::size(kMacros));
    // The height follows the number of macros, so a new entry in kMacros makes the list taller.
    // sizeHintForRow(0) needs the font and at least one item in place.
    m_macros->setFixedHeight(m_macros->sizeHintForRow(0) * rows + 2 * m_macros->frameWidth() + 2);

    auto* grid = new QGridLayout;
    grid->addWidget(CaptionFor(tr("&Title:"), m_title), 0, 0);
    grid->addWidget(m_title, 0, 1, 1, 2);
    grid->addWidget(CaptionFor(tr("P&rogram:"), m_program), 1, 0);
    grid->addWidget(m_program, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->addWidget(CaptionFor(tr("&Working Dir:"), m_workingDir), 2, 0);
    grid->addWidget(m_workingDir, 2, 1, 1, 2);
    grid->addWidget(CaptionFor(tr("P&arameters:"), m_parameters), 3, 0);
    grid->addWidget(m_parameters, 3, 1, 1, 2);
    grid->addWidget(m_prompt, 4, 1, 1, 2);
    grid->addWidget(CaptionFor(tr("&Macro:"), m_macros), 5, 0, Qt::AlignTop);
    grid->addWidget(m_macros, 5, 1);
    grid->addWidget(insert, 5, 2, Qt::AlignTop);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(500, 300);

    connect(m_prompt, &QCheckBox::toggled, m_parameters, &QWidget::setDisabled);
    connect(insert, &QPushButton::clicked, this, &ToolPropertiesDialog::InsertMacro);
    // A double-click has already made its item the current one, which is what InsertMacro() reads.
    connect(m_macros, &QListWidget::itemDoubleClicked, this, &ToolPropertiesDialog::InsertMacro);
    connect(browse, &QPushButton::clicked, this, &ToolPropertiesDialog::BrowseProgram);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (CanAccept())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool ToolPropertiesDialog::Edit(QWidget* parent, TKCommandTool& tool)
{
    ToolPropertiesDialog* dialog = NewForm<ToolPropertiesDialog>(parent);
    dialog->SetTool(tool);
    return RunModal(dialog, [&](ToolPropertiesDialog* done) { tool.Assign(&done->Tool()); });
}

void ToolPropertiesDialog::SetTool(const TKCommandTool& tool)
{
    m_tool.Assign(&tool);
    m_title->setText(tool.Title);
    m_program->setText(tool.Program);
    m_workingDir->setText(tool.WorkingDir);
    m_parameters->setText(tool.Parameters);
    m_prompt->setChecked(tool.PromptParameters);
    // The checkbox emits toggled only on a change, so the field's state is set directly instead of
    // relying on the connection.
    m_parameters->setDisabled(tool.PromptParameters);
}

bool ToolPropertiesDialog::CanAccept()
{
    // Parameters are required only when they will not be asked for at each start.
    QList<QLineEdit*> required = {m_title, m_program, m_workingDir};
    if (!m_prompt->isChecked())
        required.append(m_parameters);
    for (QLineEdit* edit : required)
        if (edit->text().trimmed().isEmpty()) {
            edit->setFocus();
            Dialogs().Information(this, tr("There is blank space"));
            return false;
        }
    // Reached only when no required field is blank, so a failed check leaves m_tool as it was.
    // Trimming served the test alone: texts are stored with their outer spaces, and the parameters
    // are stored even while their field is disabled.
    m_tool.Title = m_title->text();
    m_tool.Program = m_program->text();
    m_tool.WorkingDir = m_workingDir->text();
    m_tool.Parameters = m_parameters->text();
    m_tool.PromptParameters = m_prompt->isChecked();
    return true;
}

void ToolPropertiesDialog::InsertMacro()
{
    const QListWidgetItem* item = m_macros->currentItem();
    if (!item)
        return;
    const QString macro = item->data(kMacroRole).toString();
    // A macro only means something in parameters that are used.
    m_prompt->setChecked(false);
    // An empty field takes the macro alone; otherwise it goes in at the cursor behind a space,
    // replacing any selected text. With "-h" and the cursor at the end, $HOST gives "-h $HOST".
    if (m_parameters->text().isEmpty())
        m_parameters->setText(macro);
    else
        m_parameters->insert(u' ' + macro);
    // Unticking the prompt has enabled the field again through toggled; a disabled field could not
    // take the focus.
    m_parameters->setFocus();
}

void ToolPropertiesDialog::BrowseProgram()
{
    const QString start = m_program->text().isEmpty() ? m_workingDir->text() : m_program->text();
    const QString file =
        Dialogs().OpenFileName(this, tr("Browse Program"), tr("Programs (*)"), start);
    if (file.isEmpty())
        return;
    m_program->setText(file);
    // Replaces whatever folder was entered: /opt/app/tool gives /opt/app.
    m_workingDir->setText(QFileInfo(file).absolutePath());
}

} // namespace korva
