#include "platform/audio/AudioOggPages.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {

const size_t page_header_bytes = 27;
const size_t page_max_bytes = page_header_bytes + 255 + 255 * 255;
const size_t read_bytes = 65536;

// The walk's budget. A capture pattern whose page lies whole in the file is
// checked whole (up to 65307 bytes), and a false one is left by a single
// byte, so a file of false patterns a few bytes apart, each claiming a long
// page, would cost the square of its size. The bytes checked may come to
// twice the bytes walked past plus two whole pages: a song's own pages are
// checked once each, and a damaged page or a false pattern in a tag costs
// at most one page more. A file beyond that is refused as damaged.
const int64_t budget_slack = 2 * static_cast<int64_t>(page_max_bytes);

uint32_t Le32(const unsigned char *at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

uint32_t Be32(const unsigned char *at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 | static_cast<uint32_t>(at[2]) << 8 |
           static_cast<uint32_t>(at[3]);
}

int64_t Le64(const unsigned char *at)
{
    return static_cast<int64_t>(static_cast<uint64_t>(Le32(at)) | static_cast<uint64_t>(Le32(at + 4)) << 32);
}

// The pages' checksum: CRC-32 of the polynomial 0x04C11DB7, highest bit
// first, from 0, over the page with its checksum field taken as zeros.
// Eight bytes a step through eight tables: table k holds each byte's
// remainder followed by k zero bytes.
struct CrcTables {
    uint32_t t[8][256];
};

constexpr CrcTables MakeCrcTables()
{
    CrcTables tables{};
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n << 24;
        for (int bit = 0; bit < 8; bit++)
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        tables.t[0][n] = c;
    }
    for (int k = 1; k < 8; k++)
        for (uint32_t n = 0; n < 256; n++)
            tables.t[k][n] = (tables.t[k - 1][n] << 8) ^ tables.t[0][tables.t[k - 1][n] >> 24];
    return tables;
}

constexpr CrcTables crc_tables = MakeCrcTables();

uint32_t CrcUpdate(uint32_t crc, const unsigned char *at, size_t count)
{
    const auto &t = crc_tables.t;
    for (; count >= 8; at += 8, count -= 8) {
        const uint32_t a = crc ^ Be32(at), b = Be32(at + 4);
        crc = t[7][a >> 24] ^ t[6][(a >> 16) & 0xff] ^ t[5][(a >> 8) & 0xff] ^ t[4][a & 0xff] ^ t[3][b >> 24] ^
              t[2][(b >> 16) & 0xff] ^ t[1][(b >> 8) & 0xff] ^ t[0][b & 0xff];
    }
    for (; count > 0; at++, count--)
        crc = (crc << 8) ^ t[0][(crc >> 24) ^ *at];
    return crc;
}

bool ChecksumHolds(const unsigned char *page, size_t size)
{
    static const unsigned char zeros[4] = {};
    uint32_t crc = CrcUpdate(0, page, 22);
    crc = CrcUpdate(crc, zeros, sizeof(zeros));
    crc = CrcUpdate(crc, page + 26, size - 26);
    return crc == Le32(page + 22);
}

// The file read in large blocks, with the bytes from the place being walked
// on kept together (a page is at most 65307 bytes).
class PageReader {
public:
    explicit PageReader(FILE *file) : m_file(file), m_start(0), m_offset(0), m_end(false)
    {
        m_bytes.reserve(2 * read_bytes);
    }

    // Makes count bytes from the place available; false at the file's end
    // before them.
    bool Have(size_t count)
    {
        while (m_bytes.size() - m_start < count) {
            if (m_end)
                return false;
            m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<long>(m_start));
            m_offset += static_cast<int64_t>(m_start);
            m_start = 0;
            const size_t had = m_bytes.size();
            m_bytes.resize(had + read_bytes);
            const size_t got = std::fread(m_bytes.data() + had, 1, read_bytes, m_file);
            m_bytes.resize(had + got);
            m_end = got < read_bytes;
        }
        return true;
    }

    // Moves on to the next capture pattern at or after the place; false,
    // at the file's end, when there is none.
    bool FindCapture()
    {
        for (;;) {
            const size_t size = m_bytes.size();
            while (m_start + 4 <= size) {
                const void *found = std::memchr(m_bytes.data() + m_start, 'O', size - 3 - m_start);
                if (!found) {
                    m_start = size - 3;
                    break;
                }
                m_start = static_cast<size_t>(static_cast<const unsigned char *>(found) - m_bytes.data());
                if (std::memcmp(Here(), "OggS", 4) == 0)
                    return true;
                m_start++;
            }
            if (!Have(4)) {
                m_start = m_bytes.size();
                return false;
            }
        }
    }

    const unsigned char *Here() const { return m_bytes.data() + m_start; }
    int64_t Offset() const { return m_offset + static_cast<int64_t>(m_start); }
    // count bytes that Have made available.
    void Skip(size_t count) { m_start += count; }

private:
    FILE *m_file;
    std::vector<unsigned char> m_bytes;
    size_t m_start;    // the place, in m_bytes
    int64_t m_offset;  // of m_bytes[0] in the file
    bool m_end;        // the file has been read to its end
};

// The size of the page at the reader's place, or 0 when the file ends
// before all of it.
size_t WholePageSize(PageReader &reader)
{
    if (!reader.Have(page_header_bytes))
        return 0;
    const size_t segments = reader.Here()[26];
    if (!reader.Have(page_header_bytes + segments))
        return 0;
    size_t size = page_header_bytes + segments;
    for (size_t i = 0; i < segments; i++)
        size += reader.Here()[page_header_bytes + i];
    return reader.Have(size) ? size : 0;
}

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
    bool capture_first = false; // the file starts with a capture pattern
    uint32_t serial = 0, sequence = 0;
    int64_t link_frames = 0;    // the last granule position of the link
    long total = 0;
    song->start = 0;
    song->damaged = false;
    song->partial = false;
    song->checked = 0;
    auto end_link = [&] {
        in_link = false;
        if (link_frames > std::numeric_limits<long>::max() - total)
            return false;
        total += static_cast<long>(link_frames);
        return true;
    };
    while (reader.FindCapture()) {
        const int64_t at = reader.Offset();
        capture_first = capture_first || at == 0;
        const size_t size = WholePageSize(reader);
        if (size == 0) {
            // The decoder waits for the rest of this page and meets the
            // file's end: once the song has begun it ends here, cut short
            // when this comes inside a link. Before the song it is skipped,
            // as the decoder starts at the first page.
            if (!first_link) {
                song->damaged = song->damaged || in_link;
                break;
            }
            reader.Skip(1);
            continue;
        }
        if (song->checked + static_cast<int64_t>(size) > 2 * (at + static_cast<int64_t>(size)) + budget_slack)
            return AOR_DAMAGED;
        song->checked += static_cast<int64_t>(size);
        const unsigned char *page = reader.Here();
        const unsigned flags = page[5];
        const uint32_t page_serial = Le32(page + 14), page_sequence = Le32(page + 18);
        if (!ChecksumHolds(page, size)) {
            // Not a page, as for the decoder, which looks on from the next
            // byte. One whose header names the link's stream is that link's
            // page damaged (or cut short, the next page's bytes taken for
            // its own): the decoder plays past it, so its granule position
            // is not trusted; the link's last page ends the link.
            if (in_link && page_serial == serial) {
                song->damaged = true;
                if ((flags & 4) && page_sequence == sequence + 1 && !end_link())
                    return AOR_DAMAGED;
            }
            reader.Skip(1);
            continue;
        }
        if (page[4] != 0)
            return AOR_DAMAGED;
        const int64_t granule = Le64(page + 6);
        if (flags & 2) {
            // A link's first page: a chained link begins after the last one
            // ended; one that comes inside a link ends that link where its
            // last pages are missing, as it does for the decoder.
            AudioFormat format;
            if ((in_link && page_serial == serial) ||
                !ReadIdentification(page + page_header_bytes + page[26], size - page_header_bytes - page[26],
                                    &format))
                return AOR_DAMAGED;
            if (in_link) {
                song->damaged = true;
                if (!end_link())
                    return AOR_DAMAGED;
            }
            if (first_link) {
                if (format.channels < 1 || format.channels > 2 || format.rate <= 0)
                    return AOR_UNSUPPORTED;
                song->format = format;
                song->start = static_cast<long>(at);
            } else if (format.rate != song->format.rate || format.channels != song->format.channels) {
                song->partial = true;  // a link of another format ends the song
                break;
            }
            first_link = false;
            in_link = true;
            serial = page_serial;
            link_frames = 0;
        } else if (!in_link || page_serial != serial) {
            // A page of another stream inside a link, or of none outside one.
            return AOR_DAMAGED;
        } else if (page_sequence <= sequence) {
            // Out of order: the decoder's place would go back and forth.
            return AOR_DAMAGED;
        } else if (page_sequence != sequence + 1) {
            // Pages missing before it: the decoder plays past the hole.
            song->damaged = true;
        }
        sequence = page_sequence;
        if (granule != -1) {
            if (granule < link_frames)
                return AOR_DAMAGED;
            link_frames = granule;
        }
        reader.Skip(size);
        if ((flags & 4) && !end_link())
            return AOR_DAMAGED;
    }
    // A link the file's end comes in ends at its last whole page.
    if (in_link && !end_link())
        return AOR_DAMAGED;
    if (first_link)
        return capture_first ? AOR_DAMAGED : AOR_UNSUPPORTED;
    // Damaged, with no frame on a whole page: nothing of it plays.
    if (song->damaged && total == 0)
        return AOR_DAMAGED;
    song->frames = total;
    return AOR_OK;
}
