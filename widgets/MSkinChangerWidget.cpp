#include "MSkinChangerWidget.h"

#include "MSkinChanger.h"

namespace {
const QSize kWindowSize(490, 380);
// The blue band covers the title bar and the tab bar under it.
const int kBandHeight = 76;
}  // namespace

MSkinChangerWidget::MSkinChangerWidget(QWidget *parent)
    : KytCustomWidget(parent)
{
    setContent(new MSkinChanger(this));
    setTitle(tr("change skin"));
    setFixedSize(kWindowSize);
    setResizable(false);
    setMargins(kBandHeight, 0, 0);
}

MSkinChangerWidget::~MSkinChangerWidget() = default;
