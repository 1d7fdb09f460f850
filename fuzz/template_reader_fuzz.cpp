// Any bytes as a template file: the reader takes it or refuses it with its error 1004, and
// never crashes, hangs or takes memory by what the file declares. Templates are zip archives,
// whose checksums turn nearly every plain mutation away at the door; the mutator below opens
// the archive, mutates one of its parts and packs it again, so that the XML parts' readers are
// what gets exercised.
#include "platform/runtime/RuntimeError.h"
#include "platform/sheet/TemplateReader.h"
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <zip.h>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

using Parts = std::vector<std::pair<std::string, std::string>>;

// The archive's parts; false when the bytes are no archive.
bool Unpack(const std::uint8_t* data, std::size_t size, Parts& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(data, size, 0, &error);
    if (!src) return false;
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!z) {
        zip_source_free(src);
        return false;
    }
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        const char* name = zip_get_name(z, zip_uint64_t(i), 0);
        if (!f || !name) {
            ok = false;
            break;
        }
        std::string bytes;
        char chunk[4096];
        zip_int64_t got;
        while ((got = zip_fread(f, chunk, sizeof chunk)) > 0 && bytes.size() < (1u << 20))
            bytes.append(chunk, std::size_t(got));
        ok = got >= 0;
        zip_fclose(f);
        parts.emplace_back(name, std::move(bytes));
    }
    zip_discard(z);
    return ok && !parts.empty();
}

// The parts packed as an archive.
std::string Pack(const Parts& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!out) return {};
    zip_source_keep(out);
    zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    if (!z) {
        zip_source_free(out);
        return {};
    }
    for (const auto& [name, bytes] : parts) {
        zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        if (!s || zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8) < 0) zip_source_free(s);
    }
    std::string packed;
    if (zip_close(z) == 0 && zip_source_open(out) == 0) {
        char chunk[4096];
        zip_int64_t got;
        while ((got = zip_source_read(out, chunk, sizeof chunk)) > 0)
            packed.append(chunk, std::size_t(got));
        zip_source_close(out);
    } else {
        zip_discard(z);
    }
    zip_source_free(out);
    return packed;
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    Parts parts;
    if (!Unpack(data, size, parts)) return LLVMFuzzerMutate(data, size, maxSize);
    std::string& part = parts[seed % parts.size()].second;
    const std::size_t room = part.size() + 256;
    part.resize(room);
    part.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(part.data()), room - 256, room));
    const std::string packed = Pack(parts);
    if (packed.empty() || packed.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, packed.data(), packed.size());
    return packed.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.xltx"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    try {
        sheet::ReadWorkbook(path);
    } catch (const rt::RuntimeError& e) {
        if (e.Number() != 1004) std::abort(); // any other error is a fault of the reader
    }
    return 0;
}
