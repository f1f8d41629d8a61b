#include "SystemFixture.h"

#include "core/Operators.h"
#include "core/Passwords.h"
#include "sysdata/ConfigForm.h"
#include "sysdata/SystemForms.h"
#include "sysdata/UserLogin.h"
#include "sysdata/UserManage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "widgets/DbGrid.h"

namespace {

const QString kGbkMd5 = QStringLiteral("d2293e30f0c964c5f6242486aa8a483c");  // 密码 in GBK
const QString kUtf8Md5 = QStringLiteral("a8105204604a0b11e916f3879aae3b0b"); // 密码 in UTF-8

// How a text reaches a box: key by key, committed one character at a time by an input method, or at once
// (an input method's phrase, a paste).
enum class How { Keys, EachCharacter, AtOnce };

class OperatorsTest : public SystemTest {
protected:
    void SetUp() override
    {
        SystemTest::SetUp();
        exec("delete from UserTable");
    }
    void TearDown() override
    {
        SystemForms::closeSecondaryForms();
        SystemTest::TearDown();
    }
    int addUser(const QString& name, const QVariant& passwd, const QString& role)
    {
        QSqlQuery q(db());
        EXPECT_TRUE(Db::exec(q, "insert into UserTable (UserName, Passwd, RoleName) values (?, ?, ?)",
                             {name, passwd, role}));
        return q.lastInsertId().toInt();
    }
    QString passwd(int id) { return scalar("select Passwd from UserTable where ID = ?", {id}).toString(); }
    void setLogin(const QString& value) { AppCore::instance().setConfigByname("进入系统需验证", value); }
    // The login dialog as the start-up shows it, driven by typing and clicking.
    bool loginAs(const QString& name, const QString& password)
    {
        AppCore::instance().CurrentRoleName.clear();
        prompts->onModal = [&](QDialog* d) {
            auto* login = qobject_cast<TfrmUserLogin*>(d);
            EXPECT_NE(login, nullptr);
            d->show();
            login->cbUserName->setEditText(name);
            login->edtPasswd->setText(password);
            QTest::mouseClick(login->btLogin, Qt::LeftButton);
            return d->result();
        };
        SystemForms::runLogin();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !AppCore::instance().CurrentRoleName.isEmpty();
    }

    static void showActive(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w, 60000));
    }
    static void type(QWidget* w, const QString& text, How how)
    {
        w->setFocus(Qt::MouseFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(w, Qt::Key_Backspace);
        } else if (how == How::Keys) {
            QTest::keyClicks(w, text);
        } else if (how == How::EachCharacter) {
            for (QChar c : text) {
                QInputMethodEvent ime;
                ime.setCommitString(QString(c));
                QApplication::sendEvent(w, &ime);
            }
        } else {
            typeInto(w, text);
        }
        // A box that cut the text says so once the edit is over.
        QCoreApplication::processEvents();
    }
    // The login dialog, both boxes typed into.
    bool loginTyping(const QString& name, const QString& password, How how = How::AtOnce)
    {
        AppCore::instance().CurrentUserName.clear();
        AppCore::instance().CurrentRoleName.clear();
        prompts->onModal = [&](QDialog* d) {
            auto* login = qobject_cast<TfrmUserLogin*>(d);
            EXPECT_NE(login, nullptr);
            showActive(d);
            typeInto(login->cbUserName->lineEdit(), name);
            type(login->edtPasswd, password, how);
            QTest::mouseClick(login->btLogin, Qt::LeftButton);
            return d->result();
        };
        SystemForms::runLogin();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !AppCore::instance().CurrentRoleName.isEmpty();
    }
};

void selectRow(TfrmUserManage& list, int id)
{
    for (int r = 0; r < list.DBGrid1->model()->rowCount(); ++r)
        if (list.DBGrid1->value(r, list.DBGrid1->fieldIndex("ID")).toInt() == id)
            list.DBGrid1->setCurrentIndex(list.DBGrid1->model()->index(r, 1));
}

QString repeated(const char* piece, int times)
{
    return QString::fromUtf8(piece).repeated(times);
}

TEST_F(OperatorsTest, PasswordsNormaliseAndHash)
{
    EXPECT_EQ(Passwords::normalise("  a'b'c \t"), "abc");
    EXPECT_EQ(Passwords::hash(""), "");
    const QString h = Passwords::hash("abc");
    EXPECT_TRUE(h.startsWith("$argon2id$")) << h.toStdString();
    EXPECT_NE(Passwords::hash("abc"), h) << "salted";
    EXPECT_TRUE(Passwords::verify(h, false, "abc"));
    EXPECT_FALSE(Passwords::verify(h, false, "abd"));
    EXPECT_FALSE(Passwords::verify(QString(), true, "")) << "NULL never verifies";
    EXPECT_EQ(Passwords::md5Gbk("密码"), kGbkMd5);
    EXPECT_TRUE(Passwords::verify(kGbkMd5, false, "密码"));
    EXPECT_FALSE(Passwords::verify(kUtf8Md5, false, "密码"));
}

struct LoginCase {
    const char* what;
    QVariant stored; // a text starting with "hash:" is hashed first
    const char* typed;
    bool in;
};

TEST_F(OperatorsTest, LoginTable)
{
    const LoginCase cases[] = {
        {"empty password, empty box", QString(""), "", true},
        {"empty password, blanks", QString(""), "   ", true},
        {"empty password, typed one", QString(""), "x", false},
        {"hash, blanks around", QString("hash:abc"), " abc ", true},
        {"hash, quote inside", QString("hash:abc"), "a'bc", true},
        {"hash, wrong", QString("hash:abc"), "abd", false},
        {"GBK digest", kGbkMd5, "密码", true},
        {"UTF-8 digest", kUtf8Md5, "密码", false},
        {"NULL", QVariant(QMetaType(QMetaType::QString)), "", false},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from UserTable");
        QVariant stored = c.stored;
        if (stored.toString().startsWith("hash:"))
            stored = Passwords::hash(stored.toString().mid(5));
        addUser("张三", stored, "录单员");
        const Operators::Result r = Operators().login(" 张三 ", QString::fromUtf8(c.typed));
        EXPECT_EQ(r.outcome == Operators::Outcome::Ok, c.in);
        if (c.in) {
            EXPECT_EQ(r.userName, "张三");
            EXPECT_EQ(r.roleName, "录单员");
        }
    }
}

TEST_F(OperatorsTest, OlderDigestIsReplacedAtLogin)
{
    const int id = addUser("张三", kGbkMd5, "管理员");
    ASSERT_TRUE(loginAs("张三", "密码"));
    EXPECT_TRUE(passwd(id).startsWith("$argon2id$"));
    EXPECT_TRUE(loginAs("张三", "密码")) << "in again with the new form";
    EXPECT_FALSE(loginAs("张三", "mima"));
}

TEST_F(OperatorsTest, TheLoginDialogSaysWhatWentWrong)
{
    addUser("张三", "", "管理员");
    addUser("张三", "", "录单员");
    EXPECT_FALSE(loginAs("张三", "")) << "two rows of one name with one password";
    EXPECT_TRUE(prompts->saw("用户名或密码输入错误~"));
    EXPECT_TRUE(AppCore::instance().CurrentUserName.isEmpty());
    prompts->records.clear();
    EXPECT_FALSE(loginAs(" \t ", ""));
    EXPECT_EQ(prompts->texts(), QStringList{"请选择正确的用户名~"});

    exec("delete from UserTable where RoleName = '录单员'");
    EXPECT_FALSE(loginAs("张'三", " ")) << "a quote is part of the name";
    ASSERT_TRUE(loginAs(" 张三 ", " "));
    EXPECT_EQ(AppCore::instance().CurrentUserName, "张三");
    EXPECT_EQ(AppCore::instance().CurrentRoleName, "管理员");
}

TEST_F(OperatorsTest, LoginListsTheNamesAndReportsABrokenTable)
{
    addUser("李四", "", "录单员");
    addUser("张三", "", "管理员");
    TfrmUserLogin login;
    login.FormShow();
    EXPECT_EQ(login.cbUserName->count(), 2);
    exec("drop table UserTable");
    login.FormShow();
    EXPECT_TRUE(prompts->saw("数据库访问出错，请确认系统的完整性未被破坏~"));
    login.cbUserName->setEditText("张三");
    login.btLoginClick();
    EXPECT_TRUE(prompts->saw("密码或用户名输入错误~"));
}

TEST_F(OperatorsTest, PasswordChangeStoresTheNewFormAndAcceptsAnOlderDigest)
{
    const int id = addUser("张三", kGbkMd5, "管理员");
    const int other = addUser("李四", "", "录单员");
    TfrmModifyPassword* form = TfrmModifyPassword::create();
    form->show();
    form->cbUserName->setEditText("张三");
    form->edtOldPwd->setText("不对");
    form->lePassword1->setText("new1");
    form->lePassword2->setText(" new1 ");
    form->btModifyClick();
    EXPECT_TRUE(prompts->saw("用户名或密码输入有错误，请重新输入."));
    EXPECT_TRUE(form->edtOldPwd->text().isEmpty());
    EXPECT_EQ(passwd(id), kGbkMd5);

    form->edtOldPwd->setText("密码");
    form->btModifyClick();
    EXPECT_TRUE(prompts->saw("密码修改成功,请牢记新密码。"));
    EXPECT_TRUE(passwd(id).startsWith("$argon2id$"));
    EXPECT_TRUE(Passwords::verify(passwd(id), false, "new1"));
    EXPECT_EQ(passwd(other), "") << "only the verified rows are written";

    prompts->records.clear();
    form->btModifyClick();
    EXPECT_EQ(prompts->texts(), QStringList{"密码两次输入不一致！"}) << "the fillers differ";

    // An empty new password stays empty.
    form->edtOldPwd->setText("new1");
    form->lePassword1->clear();
    form->lePassword2->clear();
    form->btModifyClick();
    EXPECT_EQ(count("UserTable", "ID = ? and Passwd = ''", {id}), 1) << "the empty text, not NULL";
    EXPECT_TRUE(loginAs("张三", ""));
}

struct LongPassword {
    const char* what;
    QString typed;
    How how;
    QString kept; // what the boxes hold after typing
};

TEST_F(OperatorsTest, APasswordLongerThanTheLoginTakesIsCutWhereItIsTypedAndTold)
{
    const QString ascii30 = repeated("k", 29) + "z";
    const QString chinese15 = repeated("密", 14) + "码";
    const LongPassword cases[] = {
        {"30 ASCII characters, by keys", ascii30, How::Keys, ascii30},
        {"31 ASCII characters, by keys", ascii30 + "q", How::Keys, ascii30},
        {"16 Chinese characters, one by one", chinese15 + "字", How::EachCharacter, chinese15},
        {"10,000 characters at once", ascii30 + repeated("x", 9970), How::AtOnce, ascii30},
    };
    addUser("张三", "", "录单员");
    TfrmModifyPassword* form = TfrmModifyPassword::create();
    for (const LongPassword& c : cases) {
        SCOPED_TRACE(c.what);
        exec("update UserTable set Passwd = ''");
        prompts->records.clear();
        showActive(form);
        type(form->cbUserName->lineEdit(), "张三", How::AtOnce);
        type(form->edtOldPwd, "", How::Keys);
        type(form->lePassword1, c.typed, c.how);
        type(form->lePassword2, c.typed, c.how);
        EXPECT_EQ(form->lePassword1->text(), c.kept);
        EXPECT_EQ(form->lePassword2->text(), c.kept);
        const bool cut = c.kept != c.typed;
        EXPECT_EQ(prompts->texts().count(Operators::passwordLimitMessage()), cut ? 2 : 0) << "once for each box";
        QTest::mouseClick(form->btModify, Qt::LeftButton);
        EXPECT_TRUE(prompts->saw("密码修改成功,请牢记新密码。"));
        form->hide();

        EXPECT_TRUE(loginTyping("张三", c.typed, c.how)) << "typed the same way into the login's box";
        EXPECT_EQ(AppCore::instance().CurrentUserName, "张三");
        EXPECT_TRUE(loginTyping("张三", c.kept)) << "the password is what the boxes showed";
        EXPECT_FALSE(loginTyping("张三", c.kept.chopped(1)));
    }
}

TEST_F(OperatorsTest, APasswordTheLoginCannotTakeIsRefused)
{
    struct Case {
        const char* what;
        QString password;
        bool taken;
    };
    const Case cases[] = {
        {"30 ASCII", repeated("a", 30), true},
        {"31 ASCII", repeated("a", 31), false},
        {"30 ASCII with blanks around", "  " + repeated("a", 30) + " ", true},
        {"30 ASCII and quotes", repeated("a'", 30), true},
        {"15 Chinese", repeated("码", 15), true},
        {"16 Chinese", repeated("码", 16), false},
        {"15 Chinese and one ASCII", repeated("码", 15) + "a", false},
        {"10,000", repeated("a", 10000), false},
    };
    const int id = addUser("张三", "", "录单员");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("update UserTable set Passwd = ''");
        const Operators::Result r = Operators().changePassword("张三", "", c.password, c.password);
        EXPECT_EQ(r.outcome, c.taken ? Operators::Outcome::Ok : Operators::Outcome::TooLong);
        EXPECT_EQ(passwd(id).isEmpty(), !c.taken);
        if (c.taken)
            EXPECT_TRUE(Operators().login("张三", c.password).outcome == Operators::Outcome::Ok);
    }
    // A text the program put into the boxes is not cut, and the change says why it refuses it.
    TfrmModifyPassword* form = TfrmModifyPassword::create();
    form->show();
    form->cbUserName->setEditText("张三");
    form->lePassword1->setText(repeated("a", 31));
    form->lePassword2->setText(repeated("a", 31));
    prompts->records.clear();
    form->btModifyClick();
    EXPECT_EQ(prompts->texts(), QStringList{Operators::passwordLimitMessage()});
    EXPECT_EQ(passwd(id), "");
}

struct NameCase {
    const char* what;
    QString typed;
    const char* refusal; // a fragment of the message, or null
    QString stored;      // the row made, or empty
};

TEST_F(OperatorsTest, AnOperatorTheListMakesLogsInWithExactlyThatName)
{
    const QString chinese15 = repeated("操", 14) + "员";
    const NameCase cases[] = {
        {"a quote", "O'Brien", nullptr, "O'Brien"},
        {"quotes that read as a condition", "x' OR '1'='1", nullptr, "x' OR '1'='1"},
        {"a quote and a comment", "admin'--", nullptr, "admin'--"},
        {"percent and underscore", "a%_b", nullptr, "a%_b"},
        {"blanks around", " 空格 ", "用户名的前后不能有空格！", ""},
        {"a blank after", "空格 ", "用户名的前后不能有空格！", ""},
        {"blanks only", "   ", "请输入用户名！", ""},
        {"17 Chinese characters", chinese15 + "甲乙", "用户名最多30个字节", chinese15},
        {"another's name in capitals", "CLERK", "已经存在", ""},
        {"another's name", "clerk", "已经存在", ""},
        {"a plain new name", "新人", nullptr, "新人"},
    };
    addUser("admin", Passwords::hash("secret"), "管理员");
    addUser("clerk", Passwords::hash("clerk"), "录单员");
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from UserTable where UserName not in ('admin', 'clerk')");
        TfrmUserManage list;
        prompts->records.clear();
        showActive(&list);
        QTest::mouseClick(list.btAdd, Qt::LeftButton);
        type(list.dbName, c.typed, How::AtOnce);
        list.DBComboBox1->setCurrentText("录单员");
        QTest::mouseClick(list.btPost, Qt::LeftButton);
        if (c.refusal)
            EXPECT_TRUE(prompts->saw(QString::fromUtf8(c.refusal))) << prompts->texts().join('|').toStdString();
        else
            EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
        if (c.stored.isEmpty()) {
            EXPECT_TRUE(list.editing()) << "the list keeps what was typed";
            EXPECT_EQ(list.dbName->text(), c.typed);
            EXPECT_EQ(count("UserTable"), 2);
            continue;
        }
        EXPECT_FALSE(list.editing());
        ASSERT_EQ(count("UserTable", "UserName = ? collate binary", {c.stored}), 1);
        EXPECT_EQ(count("UserTable"), 3);
        list.hide();
        ASSERT_TRUE(loginTyping(c.stored, ""));
        EXPECT_EQ(AppCore::instance().CurrentUserName, c.stored);
        EXPECT_EQ(AppCore::instance().CurrentRoleName, "录单员") << "never the administrator";
    }
    EXPECT_FALSE(loginTyping("admin", "")) << "the administrator still needs the password";
    EXPECT_TRUE(loginTyping("CLERK", "clerk")) << "the look-up ignores letter case";
}

TEST_F(OperatorsTest, ThePasswordChangeFindsANameWithQuotesAsTyped)
{
    const int id = addUser("O'Brien", "", "录单员");
    addUser("OBrien", "", "录单员");
    TfrmModifyPassword* form = TfrmModifyPassword::create();
    showActive(form);
    type(form->cbUserName->lineEdit(), " O'Brien ", How::AtOnce);
    type(form->edtOldPwd, "", How::Keys);
    type(form->lePassword1, "it's mine", How::Keys);
    type(form->lePassword2, "it's mine", How::Keys);
    QTest::mouseClick(form->btModify, Qt::LeftButton);
    EXPECT_EQ(prompts->texts(), QStringList{"密码修改成功,请牢记新密码。"});
    EXPECT_TRUE(Passwords::verify(passwd(id), false, "its mine"));
    EXPECT_EQ(count("UserTable", "Passwd = ''"), 1) << "the name without its quote is another operator";
    form->hide();
    EXPECT_TRUE(loginTyping("O'Brien", "it's mine"));
    EXPECT_EQ(AppCore::instance().CurrentUserName, "O'Brien");
    EXPECT_FALSE(loginTyping("O'Brien", ""));
    EXPECT_TRUE(loginTyping("OBrien", ""));
}

TEST_F(OperatorsTest, AnEditedOperatorMayChangeTheCaseOfItsOwnNameAndKeepsAStoredOne)
{
    const int clerk = addUser("clerk", "", "录单员");
    const int old = addUser(" 老 ", "", "录单员");
    addUser("管理员", "", "管理员");
    TfrmUserManage list;
    list.show();
    selectRow(list, clerk);
    list.btEditClick();
    typeInto(list.dbName, "Clerk");
    list.btPostClick();
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(scalar("select UserName from UserTable where ID = ?", {clerk}).toString(), "Clerk");

    // A name an older list stored is saved back whole when only the role changes.
    selectRow(list, old);
    list.btEditClick();
    list.DBComboBox1->setCurrentText("订单处理员");
    list.btPostClick();
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(scalar("select UserName || RoleName from UserTable where ID = ?", {old}).toString(), " 老 订单处理员");
}

// Commands guarded while the login option is on.
enum class Guarded { Add, Edit, Delete, Reset, LoginOff };

struct RoleCase {
    bool loginOn;
    const char* role;
    bool allowed;
};

TEST_F(OperatorsTest, RolesGuardTheOperatorCommands)
{
    const RoleCase roles[] = {{false, "管理员", true}, {false, "录单员", true}, {true, "管理员", true},
                              {true, "录单员", false}};
    const Guarded commands[] = {Guarded::Add, Guarded::Edit, Guarded::Delete, Guarded::Reset, Guarded::LoginOff};
    for (const RoleCase& rc : roles) {
        for (Guarded g : commands) {
            SCOPED_TRACE(::testing::Message() << "login " << rc.loginOn << " role " << rc.role << " command " << int(g));
            exec("delete from UserTable");
            addUser("管理员", "", "管理员");
            addUser("备用", "", "管理员");
            const int clerk = addUser("录入", "x", "录单员");
            setLogin(rc.loginOn ? "yes" : "no");
            AppCore::instance().CurrentRoleName = QString::fromUtf8(rc.role);
            prompts->records.clear();
            prompts->buttons.clear();
            bool done = false;
            if (g == Guarded::LoginOff) {
                done = SystemForms::mayToggleLogin(rc.loginOn);
            } else {
                TfrmUserManage list;
                list.show();
                // The clerk's row, selected.
                for (int r = 0; r < list.DBGrid1->model()->rowCount(); ++r)
                    if (list.DBGrid1->value(r, list.DBGrid1->fieldIndex("ID")).toInt() == clerk) {
                        list.DBGrid1->setCurrentIndex(list.DBGrid1->model()->index(r, 1));
                        list.DBGrid1->selectRow(r);
                    }
                prompts->buttons.enqueue(QMessageBox::Yes);
                switch (g) {
                case Guarded::Add:
                    list.btAddClick();
                    done = list.editing();
                    break;
                case Guarded::Edit:
                    list.btEditClick();
                    done = list.editing();
                    break;
                case Guarded::Delete:
                    list.btDeleteClick();
                    done = count("UserTable", "ID = ?", {clerk}) == 0;
                    break;
                case Guarded::Reset:
                    list.btResetClick();
                    done = passwd(clerk).isEmpty();
                    break;
                default: break;
                }
            }
            EXPECT_EQ(done, rc.allowed);
            EXPECT_EQ(prompts->saw("只有管理员才能进行此操作！"), !rc.allowed);
        }
    }
}

TEST_F(OperatorsTest, TheLastAdministratorStays)
{
    const int admin = addUser("管理员", "", "管理员");
    addUser("录入", "", "录单员");
    setLogin("yes");
    AppCore::instance().CurrentRoleName = "管理员";
    TfrmUserManage list;
    list.show();
    int row = -1;
    for (int r = 0; r < list.DBGrid1->model()->rowCount(); ++r)
        if (list.DBGrid1->value(r, list.DBGrid1->fieldIndex("ID")).toInt() == admin)
            row = r;
    ASSERT_GE(row, 0);
    list.DBGrid1->setCurrentIndex(list.DBGrid1->model()->index(row, 1));
    list.DBGrid1->selectRow(row);
    prompts->buttons.enqueue(QMessageBox::Yes);
    list.btDeleteClick();
    EXPECT_TRUE(prompts->saw("至少需要保留一个管理员！"));
    EXPECT_EQ(count("UserTable", "ID = ?", {admin}), 1);

    prompts->records.clear();
    list.DBGrid1->setCurrentIndex(list.DBGrid1->model()->index(row, 1));
    list.btEditClick();
    list.DBComboBox1->setCurrentText("录单员");
    list.btPostClick();
    EXPECT_TRUE(prompts->saw("至少需要保留一个管理员！"));
    EXPECT_EQ(scalar("select RoleName from UserTable where ID = ?", {admin}).toString(), "管理员");
}

TEST_F(OperatorsTest, LoginCannotBeSwitchedOnWithoutAnAdministrator)
{
    addUser("录入", "", "录单员");
    setLogin("no");
    EXPECT_FALSE(SystemForms::mayToggleLogin(false));
    EXPECT_TRUE(prompts->saw("没有管理员用户，不能启用登录验证！"));
    addUser("管理员", "", "管理员");
    EXPECT_TRUE(SystemForms::mayToggleLogin(false));
}

TEST_F(OperatorsTest, AnUnreadableLoginOptionCountsAsOn)
{
    setLogin("no");
    EXPECT_FALSE(Operators().loginRequired());
    exec("delete from configtable where cname = '进入系统需验证'");
    EXPECT_FALSE(Operators().loginRequired()) << "a missing row is off";
    exec("drop table configtable");
    EXPECT_TRUE(Operators().loginRequired());
}

TEST_F(OperatorsTest, ListAddsResetsAndDeletesSelectedRows)
{
    addUser("管理员", "", "管理员");
    const int a = addUser("甲", "x", "录单员");
    const int b = addUser("乙", "y", "录单员");
    const int c = addUser("丙", "z", "订单处理员");
    TfrmUserManage list;
    list.show();
    list.btAddClick();
    typeInto(list.dbName, "丁");
    list.DBComboBox1->setCurrentText("录单员");
    list.DBMemo1->setPlainText("新来的");
    list.btPostClick();
    EXPECT_EQ(scalar("select Passwd from UserTable where UserName = '丁'").toString(), "")
        << "a new operator starts with an empty password";
    EXPECT_EQ(scalar("select Remark from UserTable where UserName = '丁'").toString(), "新来的");

    list.DBGrid1->clearSelection();
    prompts->records.clear();
    list.btResetClick();
    EXPECT_EQ(prompts->texts(), QStringList{"没有选中任何重置的用户"});
    for (int r = 0; r < list.DBGrid1->model()->rowCount(); ++r) {
        const int id = list.DBGrid1->value(r, list.DBGrid1->fieldIndex("ID")).toInt();
        if (id == a || id == b || id == c)
            list.DBGrid1->selectionModel()->select(list.DBGrid1->model()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    prompts->buttons.enqueue(QMessageBox::Yes);
    list.btResetClick();
    EXPECT_TRUE(prompts->saw("3个用户密码重置成功！"));
    EXPECT_EQ(count("UserTable", "Passwd = ''"), 5);

    for (int r = 0; r < list.DBGrid1->model()->rowCount(); ++r) {
        const int id = list.DBGrid1->value(r, list.DBGrid1->fieldIndex("ID")).toInt();
        if (id == a || id == b)
            list.DBGrid1->selectionModel()->select(list.DBGrid1->model()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    prompts->buttons.enqueue(QMessageBox::Yes);
    list.btDeleteClick();
    EXPECT_TRUE(prompts->saw("2个用户删除成功！"));
    EXPECT_EQ(count("UserTable"), 3);
}

TEST_F(OperatorsTest, ListColumnsFitOnceAndKeepTheWidthsTheUserSet)
{
    addUser("管理员", "", "管理员");
    addUser("上海长江国际贸易有限公司操作员", "", "录单员");
    TfrmUserManage list;
    list.show();
    DbGrid* grid = list.DBGrid1;
    const int name = grid->fieldIndex("UserName");
    const int remark = grid->fieldIndex("Remark");
    const QFontMetrics fm(grid->font());
    EXPECT_EQ(grid->model()->headerData(name, Qt::Horizontal).toString(), "用户名");
    EXPECT_GE(grid->columnWidth(name), fm.horizontalAdvance("上海长江国际贸易有限公司操作员"))
        << "the list opens fitted to its names";
    EXPECT_GE(grid->columnWidth(grid->fieldIndex("lastlogin")), fm.horizontalAdvance("最后登录时间"))
        << "and to its titles";
    EXPECT_TRUE(grid->isColumnHidden(grid->fieldIndex("Passwd")));

    grid->setColumnWidth(name, 37);
    grid->setColumnWidth(remark, 290);
    list.btAddClick();
    typeInto(list.dbName, "丁");
    list.DBComboBox1->setCurrentText("录单员");
    list.DBMemo1->setPlainText("一段很长很长很长很长很长很长很长很长很长很长的备注");
    list.btPostClick();
    ASSERT_EQ(count("UserTable", "UserName = '丁'"), 1);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->columnWidth(name), 37) << "saving a user keeps the widths the user set";
    EXPECT_EQ(grid->columnWidth(remark), 290);
    EXPECT_EQ(grid->model()->headerData(name, Qt::Horizontal).toString(), "用户名");
    EXPECT_TRUE(grid->isColumnHidden(grid->fieldIndex("Passwd")));
}

TEST_F(OperatorsTest, OptionsDialogKeepsTheRules)
{
    addUser("录入", "", "录单员");
    setLogin("no");
    AppCore::instance().setConfigByname("打印前弹出打印机设置", "no");
    TfrmConfig form;
    form.show();
    EXPECT_FALSE(form.ckNeedLogin->isChecked());
    form.ckNeedLogin->setChecked(true);
    form.ckPopPrint->setChecked(true);
    form.btSaveClick();
    EXPECT_TRUE(prompts->saw("没有管理员用户，不能启用登录验证！"));
    EXPECT_EQ(AppCore::instance().configValue("进入系统需验证"), "no");
    addUser("管理员", "", "管理员");
    form.btSaveClick();
    EXPECT_EQ(AppCore::instance().configValue("进入系统需验证"), "yes");
    EXPECT_EQ(AppCore::instance().configValue("打印前弹出打印机设置"), "yes");
}

} // namespace
