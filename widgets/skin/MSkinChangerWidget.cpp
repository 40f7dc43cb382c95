// The skin changer window.
#include "MSkinChangerWidget.h"

#include "MSkinChanger.h"
#include "TitleWidget.h"

namespace {
const QSize kWindowSize(490, 380);
// The blue band covers the title bar and the tab bar under it.
const int kBandHeight = 76;
}  // namespace

MSkinChangerWidget::MSkinChangerWidget(QWidget *parent)
    : KytCustomWidget(parent)
{
    auto *changer = new MSkinChanger(this);
    setContent(changer);
    setTitle(tr("change skin"));
    setFixedSize(kWindowSize);
    setResizable(false);
    setMargins(kBandHeight, 0, 0);
    // The tab bar fills the band under the title bar, as it does with the smaller
    // fonts the window was laid out for; its own padding would leave it taller.
    changer->fitTabBarHeight(kBandHeight - titleBar()->sizeHint().height());
}

MSkinChangerWidget::~MSkinChangerWidget() = default;
