// orvex-datafile: makes the agent's data.orvex from the schema and the rows supplied with it.

#include "app/InstalledFiles.h"
#include "tools/datafile/DataFile.h"
#include "tools/datafile/UserSecrets.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// Exit status 1 means building or writing failed, and 2 means the command line was wrong; main
// maps its two catch blocks onto these.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// A separate type lets main tell wrong use (kUsage) from other failures (kFailed); it derives from
// runtime_error, so its handler must come first.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a single line without its newline; the result is empty if standard input is already at its
// end.
QString readKeyFromStdin() {
    QTextStream in(stdin);
    return in.readLine();
}

// Turns the parsed command line into DataFileOptions and throws UsageError for conflicting or
// invalid values. It writes no files, so main can still check for an existing target afterwards.
orvex::tools::DataFileOptions optionsFrom(const QCommandLineParser& parser) {
    const bool preset = parser.isSet(QStringLiteral("template"));
    orvex::tools::DataFileOptions options;
    // With --template and no --out, the path is kPresetDataFile; otherwise it is the --out value,
    // which defaults to "data.orvex" as declared in main.
    options.path = preset && !parser.isSet(QStringLiteral("out")) ? orvex::app::kPresetDataFile
                                                                  : parser.value(QStringLiteral("out"));
    options.overwrite = parser.isSet(QStringLiteral("force"));
    // A template is copied for every user, so it must not carry one user's company, login or key.
    if (preset && (parser.isSet(QStringLiteral("company")) || parser.isSet(QStringLiteral("login")) ||
                   parser.isSet(QStringLiteral("key"))))
        throw UsageError("--template takes no --company, --login or --key: every user signs in on the first "
                         "start, and a key is sealed for one user only");

    if (parser.isSet(QStringLiteral("server"))) {
        const QUrl url(parser.value(QStringLiteral("server")), QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
            throw UsageError("--server takes an https:// address, such as https://crm.example.com:8443");
        options.serverUrl = url.toString();
    }
    if (parser.isSet(QStringLiteral("ca"))) {
        const QFileInfo ca(parser.value(QStringLiteral("ca")));
        if (!ca.isFile() || !ca.isReadable())
            throw UsageError("--ca: cannot read the certificate file " + ca.filePath().toStdString());
        options.caFile = ca.absoluteFilePath(); // the agent runs in another working directory
        // This only warns; the template is still made, because the certificate's permissions can
        // be changed later.
        if (preset && !ca.permissions().testFlag(QFileDevice::ReadOther))
            std::fprintf(stderr,
                         "orvex-datafile: warning: %s cannot be read by every user; their agents will not "
                         "connect until it can (chmod 644)\n",
                         qPrintable(options.caFile));
    }
    // --language is stored as the user_jazyk setting and is appended before any --set values.
    if (parser.isSet(QStringLiteral("language")))
        options.settings.append({QStringLiteral("user_jazyk"), parser.value(QStringLiteral("language"))});
    options.company = parser.value(QStringLiteral("company"));
    options.login = parser.value(QStringLiteral("login"));
    options.key = parser.value(QStringLiteral("key"));
    // A key of "-" is replaced by one line read from standard input.
    if (options.key == QLatin1String("-"))
        options.key = readKeyFromStdin();

    for (const QString& assignment : parser.values(QStringLiteral("set"))) {
        // Splits at the first '=': "a=b=c" gives name "a" and value "b=c", and "x=" gives an empty
        // value. "=x" (index 0) and "x" (index -1) are refused.
        const qsizetype equals = assignment.indexOf(u'=');
        if (equals <= 0)
            throw UsageError("--set takes name=value, not \"" + assignment.toStdString() + "\"");
        options.settings.append({assignment.left(equals), assignment.mid(equals + 1)});
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvex-datafile"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes data.orvex, the database file of Orvex Desktop App, with its tables, settings, languages and\n"
        "texts. The personal key is stored sealed with this machine's sealing key (desktop keyring, or\n"
        "~/.config/orvex-desktop-app/sealing.key), so make the file on the machine and as the user that\n"
        "runs the agent.\n"
        "\n"
        "With --template it makes the administrator's template instead, from which each user's first\n"
        "data.orvex is copied when the agent starts: the server, the CA file and the settings for every\n"
        "user of the machine, no credentials."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("out"),
         QStringLiteral("The file to make (default ./data.orvex, with --template %1); missing folders are "
                        "made.")
             .arg(orvex::app::kPresetDataFile),
         QStringLiteral("file"), QStringLiteral("data.orvex")},
        {QStringLiteral("template"),
         QStringLiteral(
             "Make the administrator's template for every user (readable by all, no credentials).")},
        {QStringLiteral("force"), QStringLiteral("Replace the file if it exists.")},
        {QStringLiteral("server"), QStringLiteral("The CRM server's https:// address."),
         QStringLiteral("url")},
        {QStringLiteral("ca"), QStringLiteral("A CA certificate file (PEM) the agent also trusts."),
         QStringLiteral("file")},
        {QStringLiteral("company"), QStringLiteral("Company code to sign in with."), QStringLiteral("code")},
        {QStringLiteral("login"), QStringLiteral("Login to sign in with."), QStringLiteral("login")},
        {QStringLiteral("key"),
         QStringLiteral(
             "Personal key to sign in with; \"-\" reads it from the standard input, which keeps it "
             "out of the process list and the shell history."),
         QStringLiteral("key")},
        {QStringLiteral("language"),
         QStringLiteral("The language of the texts: English, Slovenčina, Čeština or Deutsch (user_jazyk)."),
         QStringLiteral("name")},
        {QStringLiteral("set"),
         QStringLiteral(
             "Sets a column of the settings row, e.g. rest_timeout=5 or user_jazyk=Deutsch (repeatable)."),
         QStringLiteral("name=value")},
    });
    // process() handles --help and unknown options itself and ends the program, so the code below
    // sees only valid options.
    parser.process(application);
    // The tool takes no positional arguments; the first unexpected one is reported.
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "orvex-datafile: unexpected argument %s (see --help)\n",
                     qPrintable(parser.positionalArguments().first()));
        return kUsage;
    }

    try {
        const orvex::tools::DataFileOptions options = optionsFrom(parser);
        // Without --force, an existing file is left untouched and nothing is built.
        if (QFileInfo::exists(options.path) && !options.overwrite) {
            std::fprintf(stderr, "orvex-datafile: %s already exists; use --force to replace it\n",
                         qPrintable(options.path));
            return kFailed;
        }
        // The store outlives buildDataFile so that sealingKeyPlace can report afterwards where the
        // key it handed out is kept.
        const std::unique_ptr<orvex::platform::SecretStore> secrets = orvex::tools::userSecretStore();
        orvex::tools::buildDataFile(options, *secrets);
        // A template gets owner read/write and group/other read (0644) so every user's agent can
        // copy it; if that fails, the tool reports failure even though the file was made.
        if (parser.isSet(QStringLiteral("template")) &&
            !QFile::setPermissions(options.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
            std::fprintf(stderr, "orvex-datafile: cannot make %s readable by every user\n",
                         qPrintable(options.path));
            return kFailed;
        }
        std::printf("Made %s\n", qPrintable(options.path));
        // The place is empty when the store gave no key, and then the line is not printed.
        if (const QString place = orvex::tools::sealingKeyPlace(*secrets); !place.isEmpty())
            std::printf("The personal key is sealed with the sealing key in %s.\n", qPrintable(place));
        return 0;
    } catch (const UsageError& error) {
        std::fprintf(stderr, "orvex-datafile: %s\n", error.what());
        return kUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvex-datafile: %s\n", error.what());
        return kFailed;
    }
}
