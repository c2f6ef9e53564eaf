#include "app/commandline.h"

#include "app/fmColor.h"
#include "app/startupresources.h"
#include "colour/codeentry.h"
#include "colour/codeformats.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QScreen>

#include <array>
#include <cstdio>
#include <string_view>

namespace {

// Format indices as listed in colorFormatNames.
constexpr int htmlHex = 0;
constexpr int delphiHex = 1;
constexpr int vbHex = 2;
constexpr int cppHex = 3;
constexpr int rgbValues = 4;
constexpr int hsl = 6;
constexpr int cmyk = 9;
constexpr int photoshop = 10;

// The format whose form the code has; the order is the one readColourArgument documents.
int formatOfCode(const QString &code)
{
    if (code.startsWith(QLatin1Char('#')))
        return htmlHex;
    if (code.startsWith(QLatin1Char('$')))
        return delphiHex;
    if (code.startsWith(QLatin1String("&h"), Qt::CaseInsensitive))
        return vbHex;
    if (code.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return cppHex;
    if (code.contains(QLatin1Char('%')))
        return hsl;
    switch (code.count(QLatin1Char(','))) {
    case 0: return photoshop;
    case 3: return cmyk;
    default: return rgbValues;
    }
}

// The names of the code formats on the command line, in list order.
constexpr std::array<const char *, pigmora::colorFormatCount> formatArgumentNames{
    "html", "delphi", "vb", "cpp", "rgb", "rgb-percent", "hsl", "hsv", "cmy", "cmyk", "photoshop"};

QString withProgramName(const QString &message)
{
    return QStringLiteral("pigmora: %1\n").arg(message);
}

CommandLineExit usageError(const QString &message)
{
    return {withProgramName(message), commandLineUsageStatus};
}

// Qt's own options for every application (-platform, -style …) are left to the application
// object, which takes them out of the arguments; the parser only has to let them through.
void passQtOptions(QCommandLineParser &parser)
{
    const char *const withValue[] = {
        "platform",    "platformpluginpath", "platformtheme", "plugin",  "qmljsdebugger", "qwindowgeometry",
        "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",      "style",
        "stylesheet"};
    for (const char *name : withValue) {
        QCommandLineOption option(QLatin1String(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : {"reverse", "widgetcount"}) {
        QCommandLineOption option{QLatin1String(name)};
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

} // namespace

std::optional<int> formatNamed(const QString &name)
{
    for (std::size_t index = 0; index < formatArgumentNames.size(); ++index) {
        if (name.compare(QLatin1String(formatArgumentNames[index]), Qt::CaseInsensitive) == 0)
            return static_cast<int>(index);
    }
    return std::nullopt;
}

std::optional<pigmora::TColor> readColourArgument(const QString &code)
{
    const QString trimmed = code.trimmed();
    // One byte per character, as the code box reads: characters beyond Latin-1 become '?',
    // which no format accepts.
    const QByteArray bytes = trimmed.toLatin1();
    return pigmora::translateColorCode(formatOfCode(trimmed),
                                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

CommandLineRequest parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Подбор цвета и его кода в одном небольшом окне."));
    // Qt's own text for the option, so its Russian translation applies.
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("QCommandLineParser", "Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption colour(
        {QStringLiteral("colour"), QStringLiteral("color")},
        QStringLiteral("Открыть окно с этим цветом вместо сохранённого. Код читается в одном из одиннадцати "
                       "форматов по его виду, в таком порядке: «#» — HTML Hex, «$» — Delphi Hex, «&H» — VB Hex, "
                       "«0x» — C++ Hex, со знаком «%» — HSL, четыре числа — CMYK, три числа — RGB Values, иначе — "
                       "Photoshop. Три числа читаются как RGB Values, даже если это код RGB %Values, HSV или CMY."),
        QStringLiteral("код"));
    parser.addOption(colour);
    const QCommandLineOption pick(
        QStringLiteral("pick"),
        QStringLiteral("Взять цвет с экрана без окна: у указателя лупа с кодом цвета, щелчок левой кнопкой "
                       "печатает код цвета точки и завершает работу (код возврата 0), Escape или правая кнопка — "
                       "без кода (код возврата 1). На Wayland вне wlroots цвет берёт пипетка рабочего стола."));
    parser.addOption(pick);
    const QCommandLineOption format(
        QStringLiteral("format"),
        QStringLiteral("Формат кода для --pick: html, delphi, vb, cpp, rgb, rgb-percent, hsl, hsv, cmy, cmyk, "
                       "photoshop (регистр не важен). Без него — формат, выбранный в окне, или HTML."),
        QStringLiteral("формат"));
    parser.addOption(format);
    const QCommandLineOption copy(
        QStringLiteral("copy"),
        QStringLiteral("С --pick: положить код и в буфер обмена; он остаётся там и после завершения. На X11 его "
                       "держит небольшой фоновый процесс, пока буфер не займёт другая программа, на Wayland — "
                       "wl-copy (пакет wl-clipboard)."));
    parser.addOption(copy);
    // Qt's options are words after one dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    passQtOptions(parser);

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help))
        return CommandLineExit{parser.helpText(), 0};
    if (parser.isSet(version))
        return CommandLineExit{QStringLiteral("pigmora %1\n").arg(QStringLiteral(PIGMORA_VERSION)), 0};
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        return usageError(QStringLiteral("Лишний аргумент «%1».").arg(extra.first()));

    if (parser.isSet(pick)) {
        if (parser.isSet(colour))
            return usageError(QStringLiteral("--pick и --colour вместе не используются."));
        PickRequest request;
        request.copy = parser.isSet(copy);
        if (parser.isSet(format)) {
            request.formatIndex = formatNamed(parser.value(format));
            if (!request.formatIndex)
                return usageError(QStringLiteral("Неизвестный формат кода «%1».").arg(parser.value(format)));
        }
        return request;
    }
    for (const QCommandLineOption *pickOnly : {&format, &copy}) {
        if (parser.isSet(*pickOnly))
            return usageError(QStringLiteral("--%1 используется только с --pick.").arg(pickOnly->names().constFirst()));
    }

    WindowRequest request;
    if (parser.isSet(colour)) {
        const QString code = parser.value(colour);
        request.colour = readColourArgument(code);
        if (!request.colour)
            return usageError(QStringLiteral("Код цвета «%1» не читается ни в одном формате.").arg(code));
    }
    return request;
}

CommandLineRequest readCommandLine(int argc, char *argv[])
{
    // The start from the menu has nothing to parse and spares the parser's application
    // (about 2 ms).
    if (argc <= 1)
        return WindowRequest{};
    // The application keeps a reference to its argument count, which lives as long as it.
    int count = argc;
    QCoreApplication application(count, argv);
    installQtRussianTranslations(application);
    return parseCommandLine(QCoreApplication::arguments());
}

int printCommandLineExit(const CommandLineExit &finished)
{
    std::FILE *stream = finished.status == 0 ? stdout : stderr;
    std::fputs(finished.text.toLocal8Bit().constData(), stream);
    return finished.status;
}

void showMainWindow(TfrmColorPick &window, const WindowRequest &request)
{
    const QRect desktop = window.screen()->availableGeometry();
    window.move(desktop.center() - window.rect().center());
    // Showing restores the stored settings, the colour among them; the colour asked for takes
    // its place before the window appears, so a session that ends at once keeps it.
    if (request.colour)
        window.setColorOnShow(*request.colour);
    window.show();
}
