#include "templates/CheckDesign.h"

struct TfmCheckDesign::Private {
};

TfmCheckDesign::TfmCheckDesign() : d(new Private) {}
TfmCheckDesign::~TfmCheckDesign() { delete d; }
void TfmCheckDesign::open(int) {}
TfmCheckDesign* TfmCheckDesign::instance() { return nullptr; }
void TfmCheckDesign::initFormType() {}
void TfmCheckDesign::btSaveCheckClick(bool) {}
QString TfmCheckDesign::getCtrName() const { return {}; }
void TfmCheckDesign::loadCheckBox(const QString&) {}
void TfmCheckDesign::listCtlLabelClick() {}
QWidget* TfmCheckDesign::itemControl(const QString&) const { return nullptr; }
void TfmCheckDesign::btPrtTopClick() {}
void TfmCheckDesign::btPrtBottomClick() {}
void TfmCheckDesign::btPrtLeftClick() {}
void TfmCheckDesign::btPrtRightClick() {}
void TfmCheckDesign::btPreviewClick() {}
void TfmCheckDesign::tabMoveXYShow() {}
void TfmCheckDesign::showMeasuringPicture() {}
void TfmCheckDesign::btShowExpirenceClick() {}
void TfmCheckDesign::nCheckBoxSetClick() {}
void TfmCheckDesign::nSelectAllClick() {}
void TfmCheckDesign::nSelectFanClick() {}
void TfmCheckDesign::StatusBar1Click() {}
void TfmCheckDesign::btRunSqlClick() {}
void TfmCheckDesign::btShowIdClick() {}
void TfmCheckDesign::showEvent(QShowEvent* e) { QDialog::showEvent(e); }
void TfmCheckDesign::closeEvent(QCloseEvent* e) { QDialog::closeEvent(e); }
bool TfmCheckDesign::eventFilter(QObject* w, QEvent* e) { return QDialog::eventFilter(w, e); }
