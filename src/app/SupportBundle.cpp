/*
 * Collects diagnostic files in memory and packs them into a zip archive with libarchive.
 * GatherSupportBundle reads the fixed sources (each capped in size) and the first automatic
 * backup, adds generated version and device reports, and puts about.txt in front; about.txt
 * records every source path and why that file was cut or missing. WriteZipArchive builds the whole
 * zip in a QByteArray through appendToBuffer and only then puts it in place with replaceFile, so a
 * failure while packing never touches the target. WriteSupportBundle chains the two and returns
 * the entry names.
 */
#include "app/SupportBundle.h"

#include "app/LastPort.h"
#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/FileAccess.h"
#include "link/PortMap.h"
#include "link/UnitSearch.h"
#include "link/UsbKernelSerial.h"
#include "link/UsbLink.h"
#include "unit/AutomaticBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSysInfo>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace kemrul {

namespace {

// A log kept for years can be large; its end is what helps.
constexpr qint64 LogTailBytes = 8 * 1024 * 1024;
// Cap for the small configuration files and the backup; a larger file keeps only its last
// megabyte.
constexpr qint64 SmallFileBytes = 1024 * 1024;

// The path is a function that is called at gather time rather than a stored string.
struct Source
{
    const char *name; // inside the archive
    QString (*path)();
    qint64 cap;
};

// The order here is the order of these entries in the archive, right after about.txt.
const Source kSources[] = {
    {"kemrulconfig.log", paths::activityLogPath, LogTailBytes},
    {"def/ports", portsFilePath, SmallFileBytes},
    {"def/lastport", lastPortPath, SmallFileBytes},
};

// The file's last `cap` bytes; only regular files, so a FIFO or a device never blocks the
// bundle. Empty with `why` set when the file cannot be had.
bool readTail(const QString &path, qint64 cap, QByteArray &content, QString &why)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        why = QStringLiteral("not there");
        return false;
    }
    if (!info.isFile()) {
        why = QStringLiteral("not a regular file");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return false;
    }
    // With a size above cap, the seek to size - cap makes read(cap) return exactly the tail: a 10
    // MiB log with an 8 MiB cap is read from 2 MiB onwards.
    const qint64 size = file.size();
    if (size > cap && !file.seek(size - cap)) {
        why = file.errorString();
        return false;
    }
    content = file.read(cap);
    if (file.error() != QFileDevice::NoError) {
        why = file.errorString();
        return false;
    }
    // why is set on success too; the caller lists it in about.txt to show that the file was cut.
    if (size > cap)
        why = QStringLiteral("the last %1 of %2 bytes").arg(cap).arg(size);
    return true;
}

QString versionsText(const QString &program)
{
    QStringList lines;
    lines << QStringLiteral("Kemrul Config %1 (%2)").arg(QStringLiteral(KEMRUL_VERSION), program)
          << QStringLiteral("Qt %1 (built with %2)").arg(QLatin1String(qVersion()), QStringLiteral(QT_VERSION_STR))
          << QStringLiteral("System: %1").arg(QSysInfo::prettyProductName())
          << QStringLiteral("Kernel: %1 %2").arg(QSysInfo::kernelType(), QSysInfo::kernelVersion())
          << QStringLiteral("Architecture: %1").arg(QSysInfo::currentCpuArchitecture())
          << QStringLiteral("Application folder: %1").arg(QDir::toNativeSeparators(paths::applicationFolder()));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString devicesText()
{
    QStringList lines;
    lines << QStringLiteral("Port names:");
    // Lists each searched port name with its device path, and whether that path exists at this
    // moment.
    for (const QString &name : searchPortNames()) {
        const QString device = devicePathForPort(name);
        lines << QStringLiteral("  %1 = %2%3").arg(name, device,
                                                   QFileInfo::exists(device) ? QString() : QStringLiteral(" (not there)"));
    }

    lines << QStringLiteral("Serial ports:");
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts()) {
        QString line = QStringLiteral("  %1").arg(port.systemLocation());
        if (port.hasVendorIdentifier() && port.hasProductIdentifier())
            line += QStringLiteral(" %1:%2").arg(port.vendorIdentifier(), 4, 16, QLatin1Char('0')).arg(port.productIdentifier(), 4, 16, QLatin1Char('0'));
        for (const QString &part : {port.description(), port.manufacturer(), port.serialNumber()})
            if (!part.isEmpty())
                line += QStringLiteral(" \"%1\"").arg(part);
        lines << line;
    }

    lines << QStringLiteral("FTDI bridges held by the kernel's serial driver:");
    for (const KernelSerialDevice &d : listKernelSerialDevices())
        lines << QStringLiteral("  %1 \"%2\" bus %3 device %4").arg(d.node, d.description, QString::number(d.bus), QString::number(d.address));

    // Only the heading depends on KEMRUL_USB_DEVICES; the listing below runs the same way either
    // way.
    const bool standIn = qEnvironmentVariableIsSet("KEMRUL_USB_DEVICES");
    lines << (standIn ? QStringLiteral("USB bridges (KEMRUL_USB_DEVICES stands in):")
                      : QStringLiteral("USB bridges the utility lists:"));
    UsbBackend &usb = usbBackend();
    std::uint32_t count = 0;
    // A failed count becomes a line of its own and is zeroed, so the loop lists nothing; a single
    // description that fails is skipped without a note.
    if (const int status = usb.deviceCount(count); status != UsbStatus::Ok) {
        lines << QStringLiteral("  (the listing failed: %1)").arg(usbErrorText(QStringLiteral("list"), status).trimmed());
        count = 0;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        QString description;
        if (usb.description(i, description) != UsbStatus::Ok)
            continue;
        lines << QStringLiteral("  \"%1\"%2").arg(description, usbDeviceAccepted(description) ? QStringLiteral(" (accepted)")
                                                                                                : QString());
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// These deleters free each libarchive handle on every exit path, including the throws from
// cannotWrite.
struct ArchiveDeleter
{
    void operator()(archive *a) const { archive_write_free(a); }
};
struct EntryDeleter
{
    void operator()(archive_entry *e) const { archive_entry_free(e); }
};

// libarchive write callback: it appends each block to the QByteArray passed as client data and
// reports the whole size as written, so the archive is assembled in memory.
la_ssize_t appendToBuffer(archive *, void *buffer, const void *bytes, size_t size)
{
    static_cast<QByteArray *>(buffer)->append(static_cast<const char *>(bytes), static_cast<qsizetype>(size));
    return static_cast<la_ssize_t>(size);
}

[[noreturn]] void cannotWrite(const QString &path, const QString &why)
{
    throw Error(QStringLiteral("Diagnostiku nelze zapsat: %1 (%2)").arg(QDir::toNativeSeparators(path), why));
}

} // namespace

std::vector<BundleFile> GatherSupportBundle(const QString &program)
{
    std::vector<BundleFile> files;
    // about.txt opens with the maker and the local time in ISO form, then a blank line, then one
    // line per source.
    QStringList about{QStringLiteral("Support bundle of Kemrul Config, made by %1 on %2.")
                          .arg(program, QDateTime::currentDateTime().toString(Qt::ISODate)),
                      QString()};
    // Every source adds its line to about.txt whether or not its file made it into the bundle; a
    // reason from readTail is appended in brackets.
    auto take = [&](const QString &name, const QString &path, qint64 cap) {
        QByteArray content;
        QString why;
        if (readTail(path, cap, content, why))
            files.push_back({name, content});
        about << QStringLiteral("%1: %2%3").arg(name, QDir::toNativeSeparators(path),
                                                 why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why));
    };
    for (const Source &source : kSources)
        take(QLatin1String(source.name), source.path(), source.cap);

    // Only the first entry that AutomaticBackups returns is bundled.
    const QFileInfoList backups = AutomaticBackups(BackupsFolder());
    if (backups.isEmpty())
        about << QStringLiteral("def/backups: no automatic backup");
    else
        take(QStringLiteral("def/backups/") + backups.first().fileName(), backups.first().absoluteFilePath(), SmallFileBytes);

    files.push_back({QStringLiteral("versions.txt"), versionsText(program).toUtf8()});
    files.push_back({QStringLiteral("devices.txt"), devicesText().toUtf8()});
    // about.txt is built last, after every take has added its line, but it is placed at the front
    // of the archive.
    files.insert(files.begin(), {QStringLiteral("about.txt"), (about.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()});
    return files;
}

void WriteZipArchive(const QString &path, const std::vector<BundleFile> &files, const QDateTime &time)
{
    QByteArray zip;
    const std::unique_ptr<archive, ArchiveDeleter> out(archive_write_new());
    // open2 is given no open or close callbacks, so every byte of the zip goes through
    // appendToBuffer into zip.
    if (!out || archive_write_set_format_zip(out.get()) != ARCHIVE_OK
        || archive_write_open2(out.get(), &zip, nullptr, appendToBuffer, nullptr, nullptr) != ARCHIVE_OK)
        cannotWrite(path, QString::fromLocal8Bit(out ? archive_error_string(out.get()) : "libarchive"));
    for (const BundleFile &file : files) {
        const std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
        archive_entry_set_pathname_utf8(entry.get(), file.name.toUtf8().constData());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_size(entry.get(), file.content.size());
        // Every entry gets the same modification time, with zero nanoseconds.
        archive_entry_set_mtime(entry.get(), time.toSecsSinceEpoch(), 0);
        // A short write counts as a failure: the byte count returned must equal the content size.
        if (archive_write_header(out.get(), entry.get()) != ARCHIVE_OK
            || archive_write_data(out.get(), file.content.constData(), static_cast<size_t>(file.content.size()))
                   != static_cast<la_ssize_t>(file.content.size()))
            cannotWrite(path, QString::fromLocal8Bit(archive_error_string(out.get())));
    }
    // Closing writes the zip's central directory into the buffer; the buffer is complete only
    // after this succeeds.
    if (archive_write_close(out.get()) != ARCHIVE_OK)
        cannotWrite(path, QString::fromLocal8Bit(archive_error_string(out.get())));

    QString why;
    // This replaceFile call is the only place the target file is written.
    if (!replaceFile(path, zip, why))
        cannotWrite(path, why);
}

QStringList WriteSupportBundle(const QString &path, const QString &program)
{
    const std::vector<BundleFile> files = GatherSupportBundle(program);
    WriteZipArchive(path, files, QDateTime::currentDateTime());
    QStringList names;
    // The names come in the gathered order, with about.txt first.
    for (const BundleFile &file : files)
        names << file.name;
    return names;
}

} // namespace kemrul
