#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Kinds of stream failure, each with the cause text that the read-error message shows.
enum class EArchiveFailure {
    Generic,
    ReadOnly,  // a write to a stream opened for reading
    EndOfFile, // a field needs more bytes than the stream has left
    WriteOnly, // a read from a stream opened for writing
    BadFormat,
    BadClass,
    BadSchema,
    None,
};

// The cause text of a failure kind (cp1251).
std::string_view ArchiveFailureText(EArchiveFailure kind);

// Thrown by CArchiveStream when a field cannot be read (or written in the wrong direction).
struct CArchiveError {
    EArchiveFailure m_Kind;
};

// Little-endian reader and writer of the data file's primitives and counted strings.
//
// A loading stream reads a file of known length (or a byte buffer) and throws CArchiveError with
// EndOfFile as soon as a field needs more bytes than are left; Require() lets a reader check a whole
// count against the bytes left before it allocates anything. A storing stream writes through a buffer
// to a file (or appends to a string); a file system failure is remembered (Failed(), ErrorCode()) and
// every later write is dropped, so the writer checks once at the end.
class CArchiveStream {
public:
    enum class EMode { Load, Store };

    // Reads `size` bytes of `file` from its current position. The file stays the caller's.
    CArchiveStream(std::FILE* file, std::uint64_t size);
    // Reads from `bytes`, which must outlive the stream.
    explicit CArchiveStream(std::string_view bytes);
    // Writes to `file`; the file stays the caller's. Flush() before closing it.
    explicit CArchiveStream(std::FILE* file);
    // Appends to `out`, which must outlive the stream.
    explicit CArchiveStream(std::string& out);
    ~CArchiveStream();
    CArchiveStream(const CArchiveStream&) = delete;
    CArchiveStream& operator=(const CArchiveStream&) = delete;

    bool IsLoading() const { return m_Mode == EMode::Load; }
    bool IsStoring() const { return m_Mode == EMode::Store; }

    // Bytes not yet read (loading).
    std::uint64_t Remaining() const;
    // Throws EndOfFile unless `count` records of at least `recordSize` bytes each can still be read.
    void Require(std::uint64_t count, std::uint64_t recordSize) const;

    void WriteByte(std::uint8_t value);
    void WriteWord(std::uint16_t value);
    void WriteShort(std::int16_t value);
    void WriteDword(std::uint32_t value);
    void WriteLong(std::int32_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    // The length prefix (one byte below 255; FF + WORD up to 65533; FF FF FF + DWORD beyond), then
    // the bytes.
    void WriteString(std::string_view text);
    void WriteFloats(const float* values, std::size_t count);
    void WriteLongs(const std::int32_t* values, std::size_t count);

    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::int16_t ReadShort();
    std::uint32_t ReadDword();
    std::int32_t ReadLong();
    float ReadFloat();
    double ReadDouble();
    // The length is checked against the bytes left before the text is allocated.
    std::string ReadString();
    // Replaces `values` by `count` values; the count is checked against the bytes left first.
    void ReadFloats(std::vector<float>& values, std::size_t count);
    void ReadLongs(std::vector<std::int32_t>& values, std::size_t count);

    // Writes what is buffered to the file; false when the file system refused it.
    bool Flush();
    bool Failed() const { return m_bFailed; }
    // The errno of the first write failure, 0 when none.
    int ErrorCode() const { return m_nError; }

private:
    void Put(const void* bytes, std::size_t count);
    void Get(void* bytes, std::size_t count);
    void Fill();
    void RequireLoading() const;
    void RequireStoring() const;

    EMode m_Mode;
    std::FILE* m_pFile = nullptr;
    std::string* m_pOut = nullptr;
    std::vector<char> m_Buffer;    // file data read ahead, or bytes waiting to be written
    const char* m_pData = nullptr; // loading: the bytes at hand (m_Buffer or the caller's buffer)
    std::size_t m_nPos = 0;        // loading: next unread byte of m_pData
    std::size_t m_nEnd = 0;        // loading: end of the valid bytes of m_pData
    std::uint64_t m_nFileLeft = 0; // loading: bytes of the file not yet in m_Buffer
    bool m_bFailed = false;
    int m_nError = 0;
};
