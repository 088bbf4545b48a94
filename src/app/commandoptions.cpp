/*
 * Decides whether the arguments ask for the command line and turns them into a Command.
 * isCommandLine() works on a list without the program's name and knows only Qt's window options;
 * parseCommand() wants the name first and uses Qt's parser. Whatever parseCommand() answers itself
 * goes out through printLine(), and the caller then gets no Command but a status to exit with. A
 * Command that is returned has exactly one output chosen and one input named.
 */
#include "commandoptions.h"

#include "paymenttexts.h"
#include "texts.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace app {

namespace {

// Names are kept without dashes, as qtOption() compares them; takesValue says that the next
// argument belongs to the option.
struct QtOption
{
    QStringView name;
    bool takesValue;
};

// What QGuiApplication and QApplication take from the command line for their windows.
constexpr QtOption kQtOptions[] = {
    {u"platform", true},        {u"platformpluginpath", true},
    {u"platformtheme", true},   {u"plugin", true},
    {u"qwindowgeometry", true}, {u"qwindowicon", true},
    {u"qwindowtitle", true},    {u"session", true},
    {u"style", true},           {u"stylesheet", true},
    {u"display", true},         {u"geometry", true},
    {u"title", true},           {u"name", true},
    {u"visual", true},          {u"qmljsdebugger", true},
    {u"reverse", false},        {u"widgetcount", false},
    {u"nograb", false},         {u"dograb", false},
    {u"sync", false},
};

const QtOption *qtOption(const QString &argument)
{
    if (!argument.startsWith(u'-'))
        return nullptr;
    // One dash or two are the same to Qt: "-style" and "--style" both leave "style". A lone "-"
    // leaves an empty name, which matches nothing, so standard input counts as a command-line
    // argument.
    const QStringView name = QStringView(argument).sliced(argument.startsWith(u"--") ? 2 : 1);
    for (const QtOption &option : kQtOptions) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

// Returns the status so that a caller can report and set it in one expression.
int badUsage(const QString &message)
{
    printLine(stderr, message, true);
    printLine(stderr, texts::cliSeeHelp);
    return ExitBadInput;
}

} // namespace

void printLine(std::FILE *stream, const QString &text, bool prefixed)
{
    const QString line = prefixed ? QStringLiteral("notapromissoria: ") + text : text;
    // The text goes out in the locale's encoding. Flushing after each line keeps standard output
    // and standard error in order when both go to the same place.
    std::fputs(qPrintable(line + u'\n'), stream);
    std::fflush(stream);
}

QString Command::inputName() const
{
    return input == kStandardStream ? texts::cliStdinName : input;
}

bool isCommandLine(const QStringList &arguments)
{
    // With "-style fusion" the loop steps over both and the window opens; with "-style fusion
    // notas.csv" it stops at the file and answers true. An empty list means the window.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QtOption *option = qtOption(arguments[i]);
        if (!option)
            return true;
        // Without this step the value, "fusion" for instance, would be taken for a command-line
        // argument. A last option lacking its value only ends the loop.
        if (option->takesValue)
            ++i;
    }
    return false;
}

std::optional<Command> parseCommand(const QStringList &arguments, int *status)
{
    *status = ExitOk;
    QCommandLineParser parser;
    parser.setApplicationDescription(texts::cliDescription);
    // Help of its own: Qt's --help-all would list the options of windows, which open none here.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("?"), QStringLiteral("help")},
                                  texts::cliHelp);
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, texts::cliVersion);
    const QCommandLineOption pdf(QStringLiteral("pdf"), texts::cliPdf, texts::cliPdfValue);
    const QCommandLineOption print(QStringLiteral("imprimir"), texts::cliPrint);
    const QCommandLineOption printer(QStringLiteral("impressora"), texts::cliPrinter, texts::cliPrinterValue);
    const QCommandLineOption perPage(QStringLiteral("por-pagina"), texts::cliPerPage, QStringLiteral("1|2"),
                                     QStringLiteral("1"));
    const QCommandLineOption strict(QStringLiteral("estrito"), texts::cliStrict);
    const QCommandLineOption noRegister(QStringLiteral("sem-registro"), texts::cliNoRegister);
    parser.addOptions({help, version, pdf, print, printer, perPage, strict, noRegister});
    parser.addPositionalArgument(QStringLiteral("NOTAS.csv"), texts::cliCsv);

    const auto refuse = [status](const QString &message) {
        *status = badUsage(message);
        return std::nullopt;
    };
    // parse() only reports, where process() would end the program by itself; the exit status stays
    // with the caller.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    // Help and version come before the checks below, so they are answered even with no output or
    // file named; `status` is still ExitOk.
    if (parser.isSet(help)) {
        printLine(stdout, parser.helpText().trimmed());
        printLine(stdout, texts::paymentCliPointer);
        return std::nullopt;
    }
    if (parser.isSet(version)) {
        printLine(stdout,
                  QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion());
        return std::nullopt;
    }
    // An option's value is checked first: "--por-pagina NOTAS.csv" took the file for its value.
    const QString perPageText = parser.value(perPage);
    // Compared as text, so "01" or "2 " is refused and the toInt() below cannot fail. When the
    // option is absent its default "1" passes.
    if (perPageText != u"1" && perPageText != u"2")
        return refuse(texts::cliBadPerPage.arg(perPageText));
    if (parser.isSet(pdf) && parser.isSet(print))
        return refuse(texts::cliBothOutputs);
    if (!parser.isSet(pdf) && !parser.isSet(print))
        return refuse(texts::cliNeedOneOutput);
    if (parser.isSet(printer) && !parser.isSet(print))
        return refuse(texts::cliPrinterWithoutPrint);
    // An empty value has a meaning in Command: "--pdf=" would make toPdf() false and send the
    // notes to a printer, and an empty printer stands for the default one.
    for (const QCommandLineOption *option : {&pdf, &printer}) {
        if (parser.isSet(*option) && parser.value(*option).isEmpty())
            return refuse(texts::cliNeedValue.arg(QStringLiteral("--") + option->names().constFirst()));
    }
    // "-" is a positional argument to Qt's parser, so standard input passes here as a file would.
    if (parser.positionalArguments().size() != 1 || parser.positionalArguments().constFirst().isEmpty())
        return refuse(texts::cliNeedOneFile);

    Command command;
    command.input = parser.positionalArguments().constFirst();
    command.pdf = parser.value(pdf);
    command.printer = parser.value(printer);
    command.perPage = perPageText.toInt();
    command.strict = parser.isSet(strict);
    command.noRegister = parser.isSet(noRegister);
    return command;
}

} // namespace app
