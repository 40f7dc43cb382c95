// Finds the texts of the sources that a translation catalogue does not translate
// yet, and with --update adds them to the language's "new.ts" for a translator.
//
//   ostro_catalogue_check [--update] LOCALE_DIR SOURCE_DIR...
//
// Every folder LOCALE_DIR/<language> holds one language's catalogue, split into
// files by area of the program. For each language, the files are merged into a
// scratch copy and lupdate runs the sources into it: whatever lupdate then holds
// as new or unfinished is a text the user would see untranslated. The English
// catalogue translates the texts that are not English (and corrects misspelt
// ones); an English source text is shown as it is written and needs no entry.
// Exit code: 0 when every catalogue is complete (or was updated), 1 otherwise.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>

namespace {

// lupdate and lconvert each get this long on a large source tree.
const int kToolTimeoutMs = 120000;
const char kNewEntriesFile[] = "new.ts";
const char kEnglish[] = "en";

struct Message
{
    QString context;
    QString source;
    QString comment;
};

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(program, arguments);
    if (!tool.waitForFinished(kToolTimeoutMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        out() << program << " failed: " << tool.readAllStandardOutput() << Qt::endl;
        return false;
    }
    return true;
}

// A text with a Han character or Chinese punctuation (a full-width colon) in it
// is no English text.
bool isEnglish(const QString &text)
{
    for (const QChar c : text) {
        const ushort code = c.unicode();
        const bool chinesePunctuation = (code >= 0x3000 && code <= 0x303f) || (code >= 0xff00 && code <= 0xffef);
        if (c.script() == QChar::Script_Han || chinesePunctuation)
            return false;
    }
    return true;
}

// Every entry of a catalogue file, with its translation and whether it is still
// unfinished (a new entry of lupdate's, or one nobody translated yet).
struct Entry
{
    Message message;
    QString translation;
    bool unfinished = false;
};

QList<Entry> readEntries(const QString &catalogue)
{
    QList<Entry> entries;
    QFile file(catalogue);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name"))
            context = xml.readElementText();
        else if (name == QLatin1String("message"))
            message = Message{context, QString(), QString()};
        else if (name == QLatin1String("source"))
            message.source = xml.readElementText();
        else if (name == QLatin1String("comment"))
            message.comment = xml.readElementText();
        else if (name == QLatin1String("translation")) {
            const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            entries.append(Entry{message, xml.readElementText(), unfinished});
        }
    }
    return entries;
}

// The entries lupdate marked as not translated: new ones and unfinished ones.
QList<Message> untranslated(const QString &catalogue)
{
    QList<Message> found;
    for (const Entry &entry : readEntries(catalogue)) {
        if (entry.unfinished)
            found.append(entry.message);
    }
    return found;
}

// The language's catalogue merged with what the sources hold now.
QString refreshedCopy(const QDir &languageDir, const QStringList &sources, const QTemporaryDir &scratch)
{
    const QString copy = scratch.filePath(languageDir.dirName() + QStringLiteral(".ts"));
    QStringList merge{QStringLiteral("-i")};
    for (const QString &file : languageDir.entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name))
        merge << languageDir.filePath(file);
    merge << QStringLiteral("-o") << copy;
    if (!runTool(QStringLiteral("lconvert"), merge))
        return QString();
    QStringList update{QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none")};
    update << sources << QStringLiteral("-ts") << copy;
    return runTool(QStringLiteral("lupdate"), update) ? copy : QString();
}

// One entry; an empty translation is written as unfinished, for a translator.
void writeMessage(QXmlStreamWriter &xml, const Message &message, const QString &translation)
{
    xml.writeStartElement(QStringLiteral("message"));
    xml.writeTextElement(QStringLiteral("source"), message.source);
    if (!message.comment.isEmpty())
        xml.writeTextElement(QStringLiteral("comment"), message.comment);
    xml.writeStartElement(QStringLiteral("translation"));
    if (translation.isEmpty())
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("unfinished"));
    else
        xml.writeCharacters(translation);
    xml.writeEndElement();
    xml.writeEndElement();
}

// Adds the missing entries to the language's new.ts, which is made when needed;
// the entries already there are kept as they are.
bool addToNewEntries(const QDir &languageDir, const QList<Message> &missing, const QString &refreshed)
{
    QString languageCode;
    QFile whole(refreshed);
    if (whole.open(QIODevice::ReadOnly)) {
        QXmlStreamReader xml(&whole);
        while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("TS"))) {
        }
        languageCode = xml.attributes().value(QLatin1String("language")).toString();
    }
    const QString path = languageDir.filePath(QLatin1String(kNewEntriesFile));
    // Entries of an earlier update that are still not translated come back as
    // missing; the translated ones stay in the file as they are.
    QList<Entry> all;
    for (const Entry &entry : readEntries(path)) {
        if (!entry.unfinished)
            all.append(entry);
    }
    for (const Message &message : missing)
        all.append(Entry{message, QString(), true});
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    xml.writeStartElement(QStringLiteral("TS"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
    if (!languageCode.isEmpty())
        xml.writeAttribute(QStringLiteral("language"), languageCode);
    for (const Entry &entry : all) {
        xml.writeStartElement(QStringLiteral("context"));
        xml.writeTextElement(QStringLiteral("name"), entry.message.context);
        writeMessage(xml, entry.message, entry.translation);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool update = arguments.removeAll(QStringLiteral("--update")) > 0;
    if (arguments.size() < 2) {
        out() << "usage: ostro_catalogue_check [--update] LOCALE_DIR SOURCE_DIR..." << Qt::endl;
        return 2;
    }
    const QDir localeDir(arguments.takeFirst());
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 2;

    bool complete = true;
    for (const QString &language : localeDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir languageDir(localeDir.filePath(language));
        const QString refreshed = refreshedCopy(languageDir, arguments, scratch);
        if (refreshed.isEmpty())
            return 2;
        QList<Message> missing;
        for (const Message &message : untranslated(refreshed)) {
            if (language == QLatin1String(kEnglish) && isEnglish(message.source))
                continue;  // shown as it is written
            missing.append(message);
        }
        if (missing.isEmpty())
            continue;
        if (update) {
            if (!addToNewEntries(languageDir, missing, refreshed))
                return 2;
            out() << language << ": " << missing.size() << " entries added to " << kNewEntriesFile << Qt::endl;
            continue;
        }
        complete = false;
        for (const Message &message : missing)
            out() << language << ": not translated: [" << message.context << "] " << message.source << Qt::endl;
    }
    return complete ? 0 : 1;
}
