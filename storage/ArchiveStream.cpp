/*
 * Turns numbers, counted strings and arrays into little-endian bytes and back, over a file or over
 * memory. Typed writers all end in Put, which appends to the caller's string or gathers bytes in a
 * buffer that Flush hands to the file; typed readers all end in Get, which copies from the bytes
 * at hand and calls Fill when a file's read-ahead is used up. The direction is fixed at
 * construction, and using the wrong one throws. Reading past the end throws too, while a failed
 * file write sets a flag that silences later writes, so a storing caller has to call Flush and
 * look at its result.
 */
#include "ArchiveStream.h"

#include "StorageTexts.h"

#include <bit>
#include <cerrno>
#include <algorithm>
#include <cstring>

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "the file holds IEEE single and double values");

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// Reverses the bytes through unsigned char pointers, which may look into an object of another
// type: 0x12345678 becomes 0x78563412.
template <typename T> T ByteSwap(T value) {
    T out;
    const auto* in = reinterpret_cast<const unsigned char*>(&value);
    auto* to = reinterpret_cast<unsigned char*>(&out);
    for (std::size_t k = 0; k < sizeof(T); ++k)
        to[k] = in[sizeof(T) - 1 - k];
    return out;
}

// The test is settled at compile time, so on a little-endian machine this only returns its
// argument.
template <typename T> T FromLittle(T value) {
    if constexpr (std::endian::native == std::endian::big)
        return ByteSwap(value);
    return value;
}

// Reversing bytes is its own inverse, so one function serves both directions.
template <typename T> T ToLittle(T value) {
    return FromLittle(value);
}

} // namespace

// A value outside the enumerators also ends at the text for None, so a text is returned whatever
// comes in.
std::string_view ArchiveFailureText(EArchiveFailure kind) {
    switch (kind) {
    case EArchiveFailure::Generic:
        return texts::kCauseGeneric;
    case EArchiveFailure::ReadOnly:
        return texts::kCauseReadOnly;
    case EArchiveFailure::EndOfFile:
        return texts::kCauseEndOfFile;
    case EArchiveFailure::WriteOnly:
        return texts::kCauseWriteOnly;
    case EArchiveFailure::BadFormat:
        return texts::kCauseBadFormat;
    case EArchiveFailure::BadClass:
        return texts::kCauseBadClass;
    case EArchiveFailure::BadSchema:
        return texts::kCauseBadSchema;
    case EArchiveFailure::None:
        break;
    }
    return texts::kCauseNone;
}

// m_Buffer is declared before m_pData and so exists when its address is taken. The pointer stays
// good because a loading stream never resizes the buffer. Position and end both start at 0, so the
// first Get goes to Fill.
CArchiveStream::CArchiveStream(std::FILE* file, std::uint64_t size)
    : m_Mode(EMode::Load), m_pFile(file), m_Buffer(kBufferSize), m_pData(m_Buffer.data()), m_nFileLeft(size) {
}

CArchiveStream::CArchiveStream(std::string_view bytes)
    : m_Mode(EMode::Load), m_pData(bytes.data()), m_nEnd(bytes.size()) {}

// Here the buffer's size() is the number of bytes waiting, so it is reserved and left empty,
// unlike the loading buffer, which has its full size from the start.
CArchiveStream::CArchiveStream(std::FILE* file) : m_Mode(EMode::Store), m_pFile(file) {
    m_Buffer.reserve(kBufferSize);
}

CArchiveStream::CArchiveStream(std::string& out) : m_Mode(EMode::Store), m_pOut(&out) {}

// Neither flushes nor closes: bytes still waiting in m_Buffer are dropped with it.
CArchiveStream::~CArchiveStream() = default;

std::uint64_t CArchiveStream::Remaining() const {
    return (m_nEnd - m_nPos) + m_nFileLeft;
}

void CArchiveStream::Require(std::uint64_t count, std::uint64_t recordSize) const {
    RequireLoading();
    // With 10 bytes left and records of 4, 10 / 4 gives 2: a count of 2 passes and 3 throws. A
    // record size of 0 lets any count through.
    const std::uint64_t left = Remaining();
    // Divide rather than multiply, so that no count can overflow the check.
    if (recordSize != 0 && count > left / recordSize)
        throw CArchiveError{EArchiveFailure::EndOfFile};
}

void CArchiveStream::RequireLoading() const {
    if (m_Mode != EMode::Load)
        throw CArchiveError{EArchiveFailure::WriteOnly};
}

void CArchiveStream::RequireStoring() const {
    if (m_Mode != EMode::Store)
        throw CArchiveError{EArchiveFailure::ReadOnly};
}

void CArchiveStream::Fill() {
    // Keep the unread tail, then read ahead as much as fits.
    const std::size_t tail = m_nEnd - m_nPos;
    // memmove, since the tail may overlap its new place. Get calls this only with everything read,
    // when the tail is 0.
    std::memmove(m_Buffer.data(), m_Buffer.data() + m_nPos, tail);
    m_nPos = 0;
    m_nEnd = tail;
    // Never asks for more than the size given at construction, even when the file has further
    // bytes.
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_Buffer.size() - tail, m_nFileLeft));
    const std::size_t got = std::fread(m_Buffer.data() + tail, 1, want, m_pFile);
    m_nEnd += got;
    m_nFileLeft -= got;
    if (got < want)
        m_nFileLeft = 0; // the file became shorter than it was, or it cannot be read further
}

void CArchiveStream::Get(void* bytes, std::size_t count) {
    RequireLoading();
    char* out = static_cast<char*>(bytes);
    while (count > 0) {
        // A field may straddle two fills: the loop copies what is at hand, refills and goes on. A
        // byte buffer has no file, so it ends here at once.
        if (m_nPos == m_nEnd) {
            if (!m_pFile || m_nFileLeft == 0)
                throw CArchiveError{EArchiveFailure::EndOfFile};
            Fill();
            // The file gave nothing although bytes were expected; without this test the loop would
            // never advance.
            if (m_nPos == m_nEnd)
                throw CArchiveError{EArchiveFailure::EndOfFile};
        }
        const std::size_t n = std::min(count, m_nEnd - m_nPos);
        std::memcpy(out, m_pData + m_nPos, n);
        m_nPos += n;
        out += n;
        count -= n;
    }
}

void CArchiveStream::Put(const void* bytes, std::size_t count) {
    RequireStoring();
    // After a failure nothing more is written, so no later field can land behind a gap.
    if (m_bFailed)
        return;
    const char* in = static_cast<const char*>(bytes);
    if (m_pOut) {
        m_pOut->append(in, count);
        return;
    }
    // With 65530 bytes waiting, 8 more would exceed 65536, so the 65530 go out first and the 8
    // start a new buffer.
    if (m_Buffer.size() + count > kBufferSize && !Flush())
        return;
    // The buffer is empty by now, either flushed above or never filled, so writing directly keeps
    // the bytes in order.
    if (count >= kBufferSize) {
        if (std::fwrite(in, 1, count, m_pFile) != count) {
            m_bFailed = true;
            m_nError = errno != 0 ? errno : EIO;
        }
        return;
    }
    m_Buffer.insert(m_Buffer.end(), in, in + count);
}

bool CArchiveStream::Flush() {
    // A string target already has its bytes and a loading stream has none to write, so only the
    // flag is answered.
    if (m_Mode != EMode::Store || m_pOut)
        return !m_bFailed;
    if (!m_bFailed && !m_Buffer.empty()) {
        // Cleared so that a stale code is not taken for this failure's cause; if the library sets
        // none, EIO stands in.
        errno = 0;
        if (std::fwrite(m_Buffer.data(), 1, m_Buffer.size(), m_pFile) != m_Buffer.size()) {
            m_bFailed = true;
            m_nError = errno != 0 ? errno : EIO;
        }
    }
    // Emptied after a failure as well: those bytes are not tried again.
    m_Buffer.clear();
    if (!m_bFailed && std::fflush(m_pFile) != 0) {
        m_bFailed = true;
        m_nError = errno != 0 ? errno : EIO;
    }
    return !m_bFailed;
}

void CArchiveStream::WriteByte(std::uint8_t value) {
    Put(&value, 1);
}

void CArchiveStream::WriteWord(std::uint16_t value) {
    value = ToLittle(value);
    Put(&value, 2);
}

void CArchiveStream::WriteShort(std::int16_t value) {
    WriteWord(static_cast<std::uint16_t>(value));
}

void CArchiveStream::WriteDword(std::uint32_t value) {
    value = ToLittle(value);
    Put(&value, 4);
}

void CArchiveStream::WriteLong(std::int32_t value) {
    WriteDword(static_cast<std::uint32_t>(value));
}

void CArchiveStream::WriteFloat(float value) {
    WriteDword(std::bit_cast<std::uint32_t>(value));
}

void CArchiveStream::WriteDouble(double value) {
    std::uint64_t bits = ToLittle(std::bit_cast<std::uint64_t>(value));
    Put(&bits, 8);
}

// A length of 254 is the byte FE alone; 300 is FF 2C 01. 65534 already takes the DWORD form, FF FF
// FF FE FF 00 00.
void CArchiveStream::WriteString(std::string_view text) {
    const std::size_t length = text.size();
    if (length < 0xFF) {
        WriteByte(static_cast<std::uint8_t>(length));
    } else if (length < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<std::uint16_t>(length));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDword(static_cast<std::uint32_t>(length));
    }
    Put(text.data(), length);
}

// Gives the same bytes as WriteFloat on each value; where memory already has the file's order, the
// array goes out in one piece.
void CArchiveStream::WriteFloats(const float* values, std::size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        Put(values, count * sizeof(float));
    } else {
        for (std::size_t k = 0; k < count; ++k)
            WriteFloat(values[k]);
    }
}

void CArchiveStream::WriteLongs(const std::int32_t* values, std::size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        Put(values, count * sizeof(std::int32_t));
    } else {
        for (std::size_t k = 0; k < count; ++k)
            WriteLong(values[k]);
    }
}

std::uint8_t CArchiveStream::ReadByte() {
    std::uint8_t value;
    Get(&value, 1);
    return value;
}

std::uint16_t CArchiveStream::ReadWord() {
    std::uint16_t value;
    Get(&value, 2);
    return FromLittle(value);
}

std::int16_t CArchiveStream::ReadShort() {
    return static_cast<std::int16_t>(ReadWord());
}

std::uint32_t CArchiveStream::ReadDword() {
    std::uint32_t value;
    Get(&value, 4);
    return FromLittle(value);
}

std::int32_t CArchiveStream::ReadLong() {
    return static_cast<std::int32_t>(ReadDword());
}

float CArchiveStream::ReadFloat() {
    return std::bit_cast<float>(ReadDword());
}

double CArchiveStream::ReadDouble() {
    std::uint64_t bits;
    Get(&bits, 8);
    return std::bit_cast<double>(FromLittle(bits));
}

// Undoes WriteString's prefix: FF leads to a WORD, and FFFF there to a DWORD. A damaged length
// throws before any text is allocated.
std::string CArchiveStream::ReadString() {
    std::uint32_t length = ReadByte();
    if (length == 0xFF) {
        length = ReadWord();
        if (length == 0xFFFF)
            length = ReadDword();
    }
    Require(length, 1);
    std::string text(length, '\0');
    Get(text.data(), length);
    return text;
}

void CArchiveStream::ReadFloats(std::vector<float>& values, std::size_t count) {
    Require(count, sizeof(float));
    values.resize(count);
    Get(values.data(), count * sizeof(float));
    // Get left the file's byte order in place. The swap works on the integer pattern and turns it
    // into a float only once the bytes are in order.
    if constexpr (std::endian::native == std::endian::big)
        for (float& v : values)
            v = std::bit_cast<float>(ByteSwap(std::bit_cast<std::uint32_t>(v)));
}

void CArchiveStream::ReadLongs(std::vector<std::int32_t>& values, std::size_t count) {
    Require(count, sizeof(std::int32_t));
    values.resize(count);
    Get(values.data(), count * sizeof(std::int32_t));
    if constexpr (std::endian::native == std::endian::big)
        for (std::int32_t& v : values)
            v = ByteSwap(v);
}
