// The maintenance console of the design form: its page, who may open it, and running one statement.
#include "templates/CheckDesign.h"
#include "templates/CheckDesignPrivate.h"

#include "core/AppCore.h"
#include "core/Functions.h"
#include "core/Operators.h"
#include "core/SqlConsole.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/FormControls.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using CheckDesignShared::informTip;

namespace {

const QString kConsoleFailed = u"命令不正确！"_s;

} // namespace

// Builds the console tab with its command row hidden. Until StatusBar1Click() shows panelEgret,
// the tab displays just the label.
void TfmCheckDesign::buildConsolePage()
{
    auto* page = new QVBoxLayout(TabEgret);
    page->addWidget(new QLabel(u"该模块仅供棠鹭特权维护使用,系统觉得你好像不是棠鹭！"_s, TabEgret));
    panelEgret = new QFrame(TabEgret);
    panelEgret->setObjectName(u"panelEgret"_s);
    auto* row = new QHBoxLayout(panelEgret);
    row->addWidget(new QLabel(u"命令:"_s, panelEgret));
    edtRunSql = new QLineEdit(panelEgret);
    edtRunSql->setObjectName(u"edtRunSql"_s);
    row->addWidget(edtRunSql, 1);
    btRunSql = FormControls::namedButton(panelEgret, u"btRunSql"_s, u"运行"_s);
    row->addWidget(btRunSql);
    btShowId = FormControls::namedButton(panelEgret, u"btShowId"_s, u"单据ID是多少呢？"_s);
    row->addWidget(btShowId);
    page->addWidget(panelEgret);
    page->addStretch();
    panelEgret->hide();
    connect(btRunSql, &QPushButton::clicked, this, [this] { btRunSqlClick(); });
    connect(btShowId, &QPushButton::clicked, this, [this] { btShowIdClick(); });
}

// Asked both when the panel is to be shown and again before each run.
bool TfmCheckDesign::consolePermitted() const
{
    // An unreadable login option counts as on, as for the login itself.
    return SqlConsole::permitted(Operators().loginRequired(), AppCore::instance().CurrentRoleName);
}

void TfmCheckDesign::StatusBar1Click()
{
    // This handler never resets the count, so from the 31st click on every click asks for
    // permission again. A refusal at click 31 can become a shown panel at click 32 if the role or
    // the login option has changed.
    ++d->statusClicks;
    if (d->statusClicks >= 31 && consolePermitted())
        panelEgret->show();
}

void TfmCheckDesign::btRunSqlClick()
{
    // The panel stays visible once shown, so permission is asked again here rather than inferred
    // from the button being clickable.
    if (!consolePermitted())
        return;
    const QString sql = trimText(edtRunSql->text());
    if (sql.isEmpty())
        return;
    // No is the default button, so pressing Enter by habit does not run the statement.
    if (prompts().messageBox(u"确认运行以下命令吗？"_s + u"\r"_s + sql, u"确认"_s, PromptIcon::Question,
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    SqlConsole::Options options;
    // Gets the number of changed rows and answers whether to keep them: Yes returns true, any
    // other answer false.
    options.confirm = [](qint64 changes) {
        return prompts().messageBox(u"命令已执行，改变了 %1 行数据。\r提交这些改变吗？（是：提交，否：撤销）"_s.arg(changes),
                                    u"确认"_s, PromptIcon::Question, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No)
               == QMessageBox::Yes;
    };
    switch (SqlConsole::run(AppCore::instance().database(), sql, options)) {
    // These three outcomes end without a message.
    case SqlConsole::Result::Done:
    case SqlConsole::Result::Empty:
    case SqlConsole::Result::RolledBack:
        break;
    case SqlConsole::Result::Stopped:
        // Dividing by 1000.0 keeps fractions: a limit of 1500 ms reads as 1.5 seconds.
        informTip(u"命令运行超过%1秒，已中止，数据没有改变。"_s.arg(options.timeLimitMs / 1000.0));
        break;
    case SqlConsole::Result::TooBig:
        informTip(u"命令产生的一个值超过%1 MB，已中止，数据没有改变。"_s.arg(SqlConsole::kValueLimit / (1024 * 1024)));
        break;
    // Any other result gets the one fixed text, without details of the error.
    default:
        informTip(kConsoleFailed);
    }
}

void TfmCheckDesign::btShowIdClick()
{
    informTip(QString::number(FCheckTypeID));
}
