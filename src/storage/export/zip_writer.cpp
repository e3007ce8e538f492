/*
 * Collects entries in memory and hands them to the zip module in one call. Adding does no packing,
 * so errors show up only in finish().
 */
#include "storage/export/zip_writer.h"

#include "platform/program_module.h"

namespace aurvane {

ZipWriter::ZipWriter(QDateTime stamp)
    : m_stamp(std::move(stamp))
{
}

void ZipWriter::addStored(const QString &name, QByteArray data)
{
    m_entries.append({name, std::move(data), false});
}

void ZipWriter::addCompressed(const QString &name, QByteArray data)
{
    m_entries.append({name, std::move(data), true});
}

Result<QByteArray> ZipWriter::finish(const std::function<void(double)> &progress)
{
    // Static, so the lookup happens at the first call and its result serves every later one.
    static const Result<ModuleFunction> pack = moduleFunction({"libaurvane_zip.so", AURVANE_ZIP_MODULE_PATH}, kPackZip);
    if (!pack)
        return Result<QByteArray>::failure(QStringLiteral("打包失败：%1").arg(pack.message()));
    QByteArray archive;
    QString failure;
    pack.value().as<PackZip>()(m_stamp, m_entries, progress, &archive, &failure);
    // An empty text is the module's sign of success.
    if (!failure.isEmpty())
        return Result<QByteArray>::failure(failure);
    return archive;
}

} // namespace aurvane
