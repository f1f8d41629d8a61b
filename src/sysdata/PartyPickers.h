#pragma once
// What the main window offers the bill forms for their parties: the address book as a picker or a list,
// the party editor pre-filled with a typed payee, and the drop-down lists read from the address book.
#include "core/DAOPerson.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class PartyPickers {
public:
    // Which command opened the address book as a list.
    enum class BookOpening { All, OwnUnits, Counterparties };
    // How editPersonInfo looks for a stored row matching the typed party.
    enum class LookupRule { NameAndAccount, NameAndContact, Name, Contact, None };

    // The picker: the chosen party, or nothing when the user closed it. The form is gone afterwards.
    static std::unique_ptr<TPerson> fetchOnePerson(const QString& kind, const QString& title);
    // The address book as a list; the form stays for the next opening.
    static void PersonalInfoManageClick(BookOpening from);
    // Stores a party that has an ID; otherwise opens the editor on a matching row (or empty) with the
    // party's non-empty values over it. Always -1. Errors of the store reach the caller (DbError).
    static int editPersonInfo(TPerson* person);
    static LookupRule editLookupRule(const TPerson& person);
    static std::unique_ptr<TPerson> findStoredParty(const TPerson& person);

    // Distinct values of the address book. The two account look-ups throw DbError; the others return
    // what they read.
    static QStringList loadBankNamesByAccount(const QString& account);
    static QStringList loadAccountsByCompany(const QString& name);
    static QStringList loadCompanyList(const QString& kind);
    // Groups other than "默认出票人" and blank ones, ordered.
    static QStringList loadPersonTableGroupList();
    static QStringList loadPersonTableProvinceList();

    // What the address-book forms need of the main window, set by the main window.
    static std::function<bool()> billFormsOpen;
    static std::function<void()> closeAllBillForms;
    // The overseas-remittance command is enabled and visible.
    static std::function<bool()> overseasRemittanceShown;
    // The spreadsheet import of contacts into the address book; its button is disabled while none is set.
    static std::function<void()> importContacts;
    // The values of a drop-down dictionary for a comma list of template ids.


    // Frees the editor and the list (the main window's end, and between tests).
    static void freeForms();
};
