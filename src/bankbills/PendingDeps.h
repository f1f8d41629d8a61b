#pragma once
// TEMPORARY: stand-ins until the address book lands on main; removed at that merge.
#if __has_include("core/GbkLimit.h")
#include "core/GbkLimit.h"
#else
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
inline void setGbkLimit(QLineEdit*, int) {}
inline void setGbkLimit(QComboBox*, int) {}
inline void setLimitedPlainText(QPlainTextEdit* e, const QString& t) { e->setPlainText(t); }
#endif
#if __has_include("sysdata/PartyPickers.h")
#include "sysdata/PartyPickers.h"
#else
#include "core/DAOPerson.h"
#include <QStringList>
#include <memory>
struct PartyPickers {
    static std::unique_ptr<TPerson> fetchOnePerson(const QString&, const QString&) { return nullptr; }
    static int editPersonInfo(TPerson*) { return -1; }
    static QStringList loadBankNamesByAccount(const QString&) { return {}; }
    static QStringList loadAccountsByCompany(const QString&) { return {}; }
    static QStringList loadCompanyList(const QString&) { return {}; }
};
#endif
