// Builds and installs the application stylesheet with the theme colour filled in.
#include "AppStyleSheet.h"

#include "MOption.h"
#include "MProgramDir.h"
#include "ThemeConfig.h"
#include "ThemeRegistry.h"
#include "WidgetColorAdapter.h"

#include <QApplication>
#include <QFile>

namespace {

// Rows of the settings store's default table and its theme group.
const int kAverageColorKey = 14;
const int kAeroTransparentKey = 2;
const int kThemeGroupIndex = 1;

// Fixed alphas of the scroll bar parts: a faint handle that strengthens on hover,
// and stronger step buttons.
const int kHandleAlpha = 60;
const int kHandleHoverAlpha = 100;
const int kStepButtonAlpha = 140;

// The files are read and joined in this order, so a later file's rules come after the earlier ones
// in the installed sheet.
const char *const kStyleSheetFiles[] = {"/default.qss", "/hbar.qss", "/menu.qss",
                                        "/tabview.qss", "/vbar.qss", "/checkbox.qss"};

// Returns the joined text of the stylesheet files found in the program folder's stylesheet
// directory. A file that cannot be opened adds nothing, and with none readable the result is
// empty.
QString readStyleSheets()
{
    QString text;
    const QString folder = MProgramDir::path() + QStringLiteral("/stylesheet");
    for (const char *name : kStyleSheetFiles) {
        QFile file(folder + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;  // a missing file is skipped silently
        const QByteArray bytes = file.readAll();
        // The text stops at the first NUL byte, so bytes after a terminator are not decoded. With
        // no NUL, indexOf returns -1 and the whole file is used.
        const int end = bytes.indexOf('\0');
        text += QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    }
    return text;
}

struct Placeholder
{
    const char *name;
    int value;
};

// Replaces each placeholder name with a decimal number. The menu and table backgrounds get the
// theme's red, green, blue and alpha, and the scroll bar parts get the theme colour with a fixed
// alpha. For example, with r = 30 every horizontal_handle_1 becomes 30 and every
// horizontal_handle_4 becomes 60.
void fillPlaceholders(QString &text, int r, int g, int b, int a)
{
    const Placeholder table[] = {
        {"menu_background-color_red", r},        {"menu_background-color_green", g},
        {"menu_background-color_blue", b},       {"menu_background-color_alpha", a},
        {"horizontal_handle_1", r},               {"horizontal_handle_2", g},
        {"horizontal_handle_3", b},               {"horizontal_handle_4", kHandleAlpha},
        {"horizontal_handle_hover_1", r},         {"horizontal_handle_hover_2", g},
        {"horizontal_handle_hover_3", b},         {"horizontal_handle_hover_4", kHandleHoverAlpha},
        {"horizontal_sub-line_1", r},             {"horizontal_sub-line_2", g},
        {"horizontal_sub-line_3", b},             {"horizontal_sub-line_4", kStepButtonAlpha},
        {"horizontal_add-line_1", r},             {"horizontal_add-line_2", g},
        {"horizontal_add-line_3", b},             {"horizontal_add-line_4", kStepButtonAlpha},
        {"vertical_handle_1", r},                 {"vertical_handle_2", g},
        {"vertical_handle_3", b},                 {"vertical_handle_4", kHandleAlpha},
        {"vertical_handle_hover_1", r},           {"vertical_handle_hover_2", g},
        {"vertical_handle_hover_3", b},           {"vertical_handle_hover_4", kHandleHoverAlpha},
        {"vertical_sub-line_1", r},               {"vertical_sub-line_2", g},
        {"vertical_sub-line_3", b},               {"vertical_sub-line_4", kStepButtonAlpha},
        {"vertical_add-line_1", r},               {"vertical_add-line_2", g},
        {"vertical_add-line_3", b},               {"vertical_add-line_4", kStepButtonAlpha},
        {"QTableView_background_color_red", r},   {"QTableView_background_color_green", g},
        {"QTableView_background_color_blue", b},  {"QTableView_background_color_alpha", a},
    };
    // Every occurrence of each name is replaced, in table order and case sensitively. A name
    // absent from the text changes nothing.
    for (const Placeholder &placeholder : table)
        text.replace(QLatin1String(placeholder.name), QString::number(placeholder.value), Qt::CaseSensitive);
}

}  // namespace

void rebuildStyleSheet()
{
    MOption *options = MOption::instance();
    const QColor average = ThemeConfig::toColor(options->getOption(kAverageColorKey, kThemeGroupIndex));
    // A stored colour that does not convert to a valid QColor falls back to black, so all three
    // channels become 0.
    const int r = average.isValid() ? average.red() : 0;
    const int g = average.isValid() ? average.green() : 0;
    const int b = average.isValid() ? average.blue() : 0;
    // rgba() takes an alpha of 0..255; a larger stored value would make the whole
    // rule invalid, so it is clamped here.
    const int a = qBound(0, options->getOption(kAeroTransparentKey, kThemeGroupIndex).toInt(), 255);

    // Placeholders are filled before setStyleSheet, because the files hold names where the numbers
    // go.
    QString text = readStyleSheets();
    fillPlaceholders(text, r, g, b, a);
    qApp->setStyleSheet(text);

    // Looping over the copy keeps the loop unaffected if an adapter's updateColor changes the
    // registered list.
    const QList<WidgetColorAdapter *> adapters = colorAdapters();  // a copy, in registration order
    for (WidgetColorAdapter *adapter : adapters)
        adapter->updateColor();
}
