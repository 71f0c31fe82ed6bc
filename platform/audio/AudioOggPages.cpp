#include "platform/audio/AudioOggPages.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

const size_t page_header_bytes = 27;
const size_t read_bytes = 65536;

uint32_t Le32(const unsigned char *at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

int64_t Le64(const unsigned char *at)
{
    return static_cast<int64_t>(static_cast<uint64_t>(Le32(at)) | static_cast<uint64_t>(Le32(at + 4)) << 32);
}

// The file read in large blocks, with the bytes of the page being walked
// kept together (a page is at most 65307 bytes).
class PageReader {
public:
    explicit PageReader(FILE *file) : m_file(file), m_start(0) { m_bytes.reserve(2 * read_bytes); }

    // Makes count bytes from the page's start available; false at the
    // file's end before them.
    bool Have(size_t count)
    {
        while (m_bytes.size() - m_start < count) {
            m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<long>(m_start));
            m_start = 0;
            size_t had = m_bytes.size();
            m_bytes.resize(had + read_bytes);
            size_t got = std::fread(m_bytes.data() + had, 1, read_bytes, m_file);
            m_bytes.resize(had + got);
            if (got == 0)
                return false;
        }
        return true;
    }

    const unsigned char *Page() const { return m_bytes.data() + m_start; }
    void Next(size_t size) { m_start += size; }
    bool AtEnd() { return !Have(1); }

private:
    FILE *m_file;
    std::vector<unsigned char> m_bytes;
    size_t m_start;
};

// The format a link's identification header names, from its first page's
// body; false when the body does not start with one.
bool ReadIdentification(const unsigned char *body, size_t size, AudioFormat *format)
{
    if (size < 30 || body[0] != 1 || std::memcmp(body + 1, "vorbis", 6) != 0)
        return false;
    *format = AudioFormat{static_cast<int>(Le32(body + 12)), body[11], AST_S16LE};
    return true;
}

}  // namespace

AudioOpenResult AudioWalkOggPages(FILE *file, AudioOggSong *song)
{
    PageReader reader(file);
    bool in_link = false;       // between a link's first page and its last
    bool first_link = true;
    uint32_t serial = 0, sequence = 0;
    int64_t link_frames = 0;    // the last granule position of the link
    long total = 0;
    while (!reader.AtEnd()) {
        if (!reader.Have(page_header_bytes))
            return AOR_DAMAGED;
        const unsigned char *page = reader.Page();
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0)
            return AOR_DAMAGED;
        size_t segments = page[26];
        if (!reader.Have(page_header_bytes + segments))
            return AOR_DAMAGED;
        size_t body = 0;
        for (size_t i = 0; i < segments; i++)
            body += reader.Page()[page_header_bytes + i];
        size_t size = page_header_bytes + segments + body;
        if (!reader.Have(size))
            return AOR_DAMAGED;
        page = reader.Page();
        const unsigned flags = page[5];
        const int64_t granule = Le64(page + 6);
        const uint32_t page_serial = Le32(page + 14), page_sequence = Le32(page + 18);
        if (flags & 2) {
            // A link's first page: a chained link begins after the last one ended.
            AudioFormat format;
            if (in_link || !ReadIdentification(page + page_header_bytes + segments, body, &format))
                return AOR_DAMAGED;
            if (first_link) {
                if (format.channels < 1 || format.channels > 2 || format.rate <= 0)
                    return AOR_UNSUPPORTED;
                song->format = format;
            } else if (format.rate != song->format.rate || format.channels != song->format.channels) {
                break;  // a link of another format ends the song
            }
            first_link = false;
            in_link = true;
            serial = page_serial;
            link_frames = 0;
        } else if (!in_link || page_serial != serial || page_sequence != sequence + 1) {
            return AOR_DAMAGED;
        }
        sequence = page_sequence;
        if (granule != -1) {
            if (granule < link_frames)
                return AOR_DAMAGED;
            link_frames = granule;
        }
        reader.Next(size);
        if (flags & 4 || reader.AtEnd()) {
            in_link = false;
            if (link_frames > std::numeric_limits<long>::max() - total)
                return AOR_DAMAGED;
            total += static_cast<long>(link_frames);
        }
    }
    if (first_link)
        return AOR_DAMAGED;
    song->frames = total;
    return AOR_OK;
}
