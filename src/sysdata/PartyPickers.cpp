/*
 * Opens the address book to pick one party or to manage all of them, opens the party editor filled
 * from a given record, and reads value lists from CKPersonalInfoTable. The forms come from their
 * create() functions, are set up before FormShow and then run modally through the prompt service.
 * Lookups for one account or one company throw DbError when the read fails, while the general
 * lists return what was read. freeForms deletes both forms.
 */
#include "sysdata/PartyPickers.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/PersonInfo.h"
#include "sysdata/PersonManage.h"
#include "sysdata/PersonSearch.h"
#include "widgets/Prompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>

// These hooks start empty. Calling an empty std::function throws std::bad_function_call, so each
// has to be assigned or tested before it is called.
std::function<bool()> PartyPickers::billFormsOpen;
std::function<void()> PartyPickers::closeAllBillForms;
std::function<bool()> PartyPickers::overseasRemittanceShown;
std::function<void()> PartyPickers::importContacts;

namespace {

// Both texts serve as data, not just as captions: they go into the type boxes and are compared
// with UnitType(), so rewording one changes what is matched.
const QString kOwnUnit = QStringLiteral("我方单位");
const QString kCounterparty = QStringLiteral("往来单位");

// Every row's first column; false on a database error (what was read stays).
bool readList(const QString& sql, const QVariantList& values, QStringList& out, QString* error = nullptr)
{
    QSqlQuery q(AppCore::instance().database());
    if (!Db::exec(q, sql, values)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next())
        out << q.value(0).toString();
    // next() returns false at the end of the rows and on an error alike; only lastError() tells a
    // complete list from one that broke off.
    if (q.lastError().type() != QSqlError::NoError) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}


void showModal(QDialog* form)
{
    prompts().execModal(form);
}

} // namespace

// Runs the book in select mode and returns the chosen party, or null when none was chosen.
std::unique_ptr<TPerson> PartyPickers::fetchOnePerson(const QString& kind, const QString& title)
{
    Tfm_PersonManage* form = Tfm_PersonManage::create();
    // The picker lives only while the pick runs, whatever happens.
    struct Free {
        Tfm_PersonManage* form;
        ~Free() { delete form; }
    } free{form};
    if (!title.isEmpty()) {
        form->setWindowTitle(title);
        form->lbTitle->setText(title);
    }
    form->SelectMode = true;
    // Cleared before the form is shown, so a null result means that nothing was picked in this
    // run.
    form->SelectedPerson.reset();
    // Only the two known kinds set a filter; another text, the empty one included, presses the
    // button for all parties.
    if (kind == kCounterparty || kind == kOwnUnit) {
        form->TabControl1->setTabText(0, QStringLiteral("【") + kind + QStringLiteral("】"));
        form->edtZHType->setText(kind);
    } else {
        form->btSelAll->click();
    }
    form->FormShow();
    showModal(form);
    // The party is moved into the return value before the guard deletes the form, so it outlives
    // the form it came from.
    return std::move(form->SelectedPerson);
}

// Sets up the form as fetchOnePerson does, but without select mode and without deleting it
// afterwards.
void PartyPickers::PersonalInfoManageClick(BookOpening from)
{
    Tfm_PersonManage* form = Tfm_PersonManage::create();
    switch (from) {
    case BookOpening::All:
        form->btSelAll->click();
        break;
    case BookOpening::OwnUnits:
    case BookOpening::Counterparties: {
        const QString kind = from == BookOpening::OwnUnits ? kOwnUnit : kCounterparty;
        form->TabControl1->setTabText(0, QStringLiteral("【") + kind + QStringLiteral("】"));
        form->edtZHType->setText(kind);
        break;
    }
    }
    form->FormShow();
    showModal(form);
}

// Picks the narrowest key the party's fields allow, and an account beats a contact. Name, account
// and contact together give NameAndAccount. An account without a name is not used: with a contact
// it gives Contact, alone it gives None.
PartyPickers::LookupRule PartyPickers::editLookupRule(const TPerson& p)
{
    const bool name = !p.FullName().isEmpty();
    const bool account = !p.BankAccount().isEmpty();
    const bool contact = !p.Contact().isEmpty();
    if (name && account)
        return LookupRule::NameAndAccount;
    if (name && contact)
        return LookupRule::NameAndContact;
    if (name)
        return LookupRule::Name;
    if (contact)
        return LookupRule::Contact;
    return LookupRule::None;
}

// Runs the search that editLookupRule chose. Null also comes back when the party has nothing to
// search by.
std::unique_ptr<TPerson> PartyPickers::findStoredParty(const TPerson& p)
{
    switch (editLookupRule(p)) {
    case LookupRule::NameAndAccount:
        return TPerson::findByNameAndAccount(p.FullName(), p.BankAccount());
    case LookupRule::NameAndContact:
        return TPerson::findByNameAndContact(p.FullName(), p.Contact());
    case LookupRule::Name:
        return TPerson::findByName(p.FullName());
    case LookupRule::Contact:
        return TPerson::findByContact(p.Contact());
    case LookupRule::None:
        break;
    }
    return nullptr;
}

// Each path returns -1, so the result does not tell whether anything was saved.
int PartyPickers::editPersonInfo(TPerson* person)
{
    if (!person)
        return -1;
    // A positive ID means the party already has its record: it is saved directly and no editor
    // opens.
    if (person->ID() > 0) {
        person->save();
        return -1;
    }
    const std::unique_ptr<TPerson> stored = findStoredParty(*person);
    Tfrm_PersonInfo* editor = Tfrm_PersonInfo::create();
    try {
        // A stored match is loaded first, so its data lies beneath the given fields; without a
        // match the editor is cleared, so no text of an earlier party remains.
        if (stored && stored->ID() > 0) {
            editor->edtID->setText(QString::number(stored->ID()));
            editor->btLoadByIDClick();
        } else {
            editor->edtID->clear();
            editor->btClearClick();
        }
    } catch (const DbError& e) {
        prompts().messageBox(e.message(), QStringLiteral("错误"), PromptIcon::Critical, QMessageBox::Ok,
                             QMessageBox::Ok);
        return -1;
    }
    // Empty fields are skipped so that they do not wipe stored data: if the record has a phone
    // number and person has none, the stored number stays in the box.
    auto put = [](QLineEdit* box, const QString& v) {
        if (!v.isEmpty())
            box->setText(v);
    };
    auto putCombo = [](QComboBox* box, const QString& v) {
        if (!v.isEmpty())
            box->setEditText(v);
    };
    put(editor->edtName, person->FullName());
    putCombo(editor->edtCountry, person->Country());
    put(editor->edtHandset, person->Mobile());
    put(editor->edtContactor, person->Contact());
    if (!person->Address().isEmpty())
        editor->setAddressText(person->Address());
    put(editor->edtPhone, person->Phone());
    putCombo(editor->edtProvince, person->Province());
    putCombo(editor->edtCity, person->City());
    putCombo(editor->edtTown, person->Town());
    put(editor->edtZipcode, person->PostCode());
    put(editor->edtBank, person->BankName());
    put(editor->edtBankAcct, person->BankAccount());
    put(editor->edtBankAddr, person->BankAddress());
    put(editor->edtBankNo, person->BankNo());
    put(editor->edtDef1, person->Custom1());
    put(editor->edtDef2, person->Custom2());
    put(editor->edtDef3, person->Custom3());
    // Unlike the fields above, this box is set in every case: a type other than 往来单位, even an
    // empty one, becomes 我方单位, whatever the stored record held.
    editor->cbAcountType->setCurrentText(person->UnitType() == kCounterparty ? kCounterparty : kOwnUnit);
    editor->FormShow();
    showModal(editor);
    return -1;
}

// Distinct bank names recorded for one account. A blank account gives an empty list without a
// query, and a failed read throws, so an empty result is not mistaken for an error.
QStringList PartyPickers::loadBankNamesByAccount(const QString& account)
{
    QStringList out;
    const QString a = trimText(account);
    if (a.isEmpty())
        return out;
    QString error;
    if (!readList(QStringLiteral("select distinct [开户银行] from [CKPersonalInfoTable] where [开户行账号] = ?"), {a}, out,
                  &error))
        throw DbError(error);
    return out;
}

// Works as loadBankNamesByAccount does, from a company's exact full name to its accounts.
QStringList PartyPickers::loadAccountsByCompany(const QString& name)
{
    QStringList out;
    const QString n = trimText(name);
    if (n.isEmpty())
        return out;
    QString error;
    if (!readList(QStringLiteral("select distinct [开户行账号] from [CKPersonalInfoTable] where [全称] = ?"), {n}, out,
                  &error))
        throw DbError(error);
    return out;
}

// An empty kind lists all companies. A failed read is not reported; the names read until then are
// returned. PINYIN is not one of SQLite's own collations, so the connection must have it
// registered or the statement fails.
QStringList PartyPickers::loadCompanyList(const QString& kind)
{
    QStringList out;
    if (kind.isEmpty())
        readList(QStringLiteral("select distinct [全称] from [CKPersonalInfoTable] order by [全称] collate PINYIN"), {},
                 out);
    else
        readList(QStringLiteral("select distinct [全称] from [CKPersonalInfoTable] where [单位类型] = ? "
                                "order by [全称] collate PINYIN"),
                 {kind}, out);
    return out;
}

QStringList PartyPickers::loadPersonTableGroupList()
{
    QStringList out;
    // Null and blank groups are left out, and so is the default drawer group, which is bound as a
    // value.
    readList(QStringLiteral("select distinct [分组] from [CKPersonalInfoTable] where [分组] is not null "
                            "and [分组] <> ? and trim([分组]) <> '' order by [分组] collate PINYIN"),
             {PersonSearch::kDefaultDrawerGroup}, out);
    return out;
}

QStringList PartyPickers::loadPersonTableProvinceList()
{
    QStringList out;
    readList(QStringLiteral("select distinct [省] from [CKPersonalInfoTable] where [省] is not null "
                            "and trim([省]) <> '' order by [省] collate PINYIN"),
             {}, out);
    return out;
}

// Deleting a null pointer does nothing, so a form for which instance() gives null needs no test.
void PartyPickers::freeForms()
{
    delete Tfm_PersonManage::instance();
    delete Tfrm_PersonInfo::instance();
}
