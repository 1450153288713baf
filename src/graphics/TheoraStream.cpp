/*
 * Decodes a Theora video held whole in memory, either loaded from a file (freed again on close) or
 * given by the caller. OpenMemory feeds the Ogg sync layer through ReadChunk, finds the Theora
 * stream among the beginning pages, reads its three headers and rejects geometry it cannot show.
 * StartDecoder must follow before DecodeFrame, which takes one packet per call and records its
 * time. GetPicture crops the decoded frame to the displayed picture, ComputeDuration reads a time
 * from the file's tail, and Restart rewinds. The ready flags record which library states exist, so
 * Close clears exactly those.
 */
#include "graphics/TheoraStream.h"

#include <cmath>
#include <cstring>

#include "core/FileSystem.h"
#include "core/Log.h"
#include "platform/TheoraLibrary.h"

namespace lv::graphics {

namespace {

// libtheora's answer for a packet it cannot decode.
constexpr int kBadPacket = -24;
// Coded frames above this are refused before the decoder allocates for them.
constexpr u32 kMaxFrameSide = 4096;

// Seconds from libtheora as whole ms; a negative time (no granule position) gives nothing.
bool SecondsToMs(double seconds, u32& ms)
{
    // The negated test also turns NaN away, which a plain seconds < 0 would let through.
    if (!(seconds >= 0.0))
        return false;
    // Example: 1.2345 s gives floor(1234.5) = 1234 ms. Times at or beyond the u32 range saturate
    // to 0xFFFFFFFF rather than overflow the cast.
    const double value = std::floor(seconds * 1000.0);
    ms = value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<u32>(value);
    return true;
}

} // namespace

CTheoraStream::CTheoraStream()
{
    // Every library state and flag starts zeroed, so Close on a stream never opened clears
    // nothing.
    Reset();
}

CTheoraStream::~CTheoraStream()
{
    Close();
}

void CTheoraStream::Reset()
{
    // The library structs are zeroed here, not cleared; Close clears them first wherever a ready
    // flag says they were set up.
    std::memset(&m_Sync, 0, sizeof m_Sync);
    std::memset(&m_Stream, 0, sizeof m_Stream);
    std::memset(&m_Page, 0, sizeof m_Page);
    std::memset(&m_Packet, 0, sizeof m_Packet);
    std::memset(&m_Comment, 0, sizeof m_Comment);
    std::memset(&m_Info, 0, sizeof m_Info);
    std::memset(&m_Decoder, 0, sizeof m_Decoder);
    m_Data = m_ReadPos = nullptr;
    m_Size = 0;
    m_ChunkSize = kDefaultChunkSize;
    m_FrameTime = 0;
    m_DecodeCount = 0;
    m_EndOfStream = m_HasPicture = m_OwnsData = m_SyncReady = m_StreamReady = m_HeadersRead = m_DecoderReady = false;
}

u32 CTheoraStream::ChunkSizeFor(u32 fileSize)
{
    // Example: a 5000-byte file rounds up to 8192, and an eighth of that, 1024 bytes, is read per
    // chunk. Files of 64 KiB or more use kDefaultChunkSize.
    if (fileSize >= 65536)
        return kDefaultChunkSize;
    u32 power = 1;
    while (power < fileSize)
        power <<= 1;
    // A 0- or 1-byte size leaves power at 1, whose eighth is 0, so the chunk becomes 1.
    return power / 8 ? power / 8 : 1;
}

bool CTheoraStream::Open(const char* path)
{
    Close();
    u32 size = 0;
    const u8* data = lv::core::CFileSystem::Instance().LoadFile(path, &size);
    if (!data)
        return false;
    // On failure the loaded buffer is freed here, as the stream never took it.
    if (!OpenMemory(data, size)) {
        lv::core::CFileSystem::Instance().FreeFile(data);
        return false;
    }
    // Set only after OpenMemory, whose own Close resets the flag; from here Close frees the file
    // buffer.
    m_OwnsData = true;
    return true;
}

bool CTheoraStream::OpenMemory(const u8* data, u32 size)
{
    Close();
    if (!data || size == 0)
        return false;
    // Loaded with the first video; without it no Theora video opens (the loader logs why).
    m_Theora = lv::platform::GetTheoraLibrary();
    if (!m_Theora)
        return false;
    // The bytes are not copied, so a caller's buffer must outlive the stream.
    m_Data = m_ReadPos = data;
    m_Size = size;
    m_ChunkSize = ChunkSizeFor(size);
    ogg_sync_init(&m_Sync);
    m_SyncReady = true;
    m_Theora->CommentInit(&m_Comment);
    m_Theora->InfoInit(&m_Info);
    // A failed header read leaves sync, comment, info and perhaps stream states set up; Close
    // clears them by their flags.
    if (!ReadHeaders()) {
        Close();
        return false;
    }
    m_HeadersRead = true;
    return true;
}

bool CTheoraStream::ReadHeaders()
{
    int headers = 0;
    // Beginning pages: find the Theora stream among the logical streams of the file.
    for (bool firstDataPage = false; !firstDataPage;) {
        if (ReadChunk() == 0)
            return false;
        for (int got; (got = ogg_sync_pageout(&m_Sync, &m_Page)) != 0;) {
            // A negative answer only reports bytes skipped to find the next page.
            if (got < 0)
                continue;
            if (!ogg_page_bos(&m_Page)) {
                if (headers > 0)
                    ogg_stream_pagein(&m_Stream, &m_Page);
                firstDataPage = true;
                break;
            }
            // Once Theora is found, the beginning pages of the other streams are skipped.
            if (headers > 0)
                continue;
            // Each beginning page gets a trial stream holding its first packet. The first one
            // whose packet decodes as a Theora header is kept, and the others are cleared.
            ogg_stream_state test;
            if (ogg_stream_init(&test, ogg_page_serialno(&m_Page)) != 0)
                return false;
            if (ogg_stream_pagein(&test, &m_Page) != 0 || ogg_stream_packetout(&test, &m_Packet) != 1) {
                ogg_stream_clear(&test);
                return false;
            }
            if (m_Theora->DecodeHeader(&m_Info, &m_Comment, &m_Packet) >= 0) {
                // The trial state moves into m_Stream by copy, so it is not cleared here;
                // m_StreamReady makes Close clear it later.
                std::memcpy(&m_Stream, &test, sizeof test);
                m_StreamReady = true;
                headers = 1;
            } else {
                ogg_stream_clear(&test);
            }
        }
    }
    if (headers == 0)
        return false;
    // The comment and setup headers.
    while (headers < 3) {
        int result;
        while (headers < 3 && (result = ogg_stream_packetout(&m_Stream, &m_Packet)) != 0) {
            if (result < 0 || m_Theora->DecodeHeader(&m_Info, &m_Comment, &m_Packet) < 0)
                return false;
            ++headers;
        }
        if (headers == 3)
            break;
        const int got = ogg_sync_pageout(&m_Sync, &m_Page);
        if (got > 0)
            ogg_stream_pagein(&m_Stream, &m_Page);
        else if (got == 0 && ReadChunk() == 0)
            return false;
    }
    // Example: a 320x240 picture at 0,8 in a 320x256 coded frame passes, since 240 + 8 fits in 256
    // and both coded sides are at most 4096.
    if (m_Info.width > kMaxFrameSide || m_Info.height > kMaxFrameSide || m_Info.frame_width == 0 ||
        m_Info.frame_height == 0 || m_Info.frame_width + m_Info.offset_x > m_Info.width ||
        m_Info.frame_height + m_Info.offset_y > m_Info.height) {
        lv::core::CLog::Instance().Print("video", 3, "Theora picture %ux%u at %u,%u in a %ux%u frame is not supported",
                     m_Info.frame_width, m_Info.frame_height, m_Info.offset_x, m_Info.offset_y, m_Info.width,
                     m_Info.height);
        return false;
    }
    return true;
}

bool CTheoraStream::StartDecoder()
{
    if (!m_HeadersRead)
        return false;
    // A running decoder is cleared before a new one is made on the same info. The picture flag
    // drops too, because the new decoder has decoded nothing yet.
    if (m_DecoderReady) {
        m_Theora->Clear(&m_Decoder);
        m_DecoderReady = false;
    }
    m_HasPicture = false;
    if (m_Theora->DecodeInit(&m_Decoder, &m_Info) != 0)
        return false;
    m_DecoderReady = true;
    return true;
}

void CTheoraStream::Close()
{
    // The decoder goes first, then the stream, then the sync, comment and info states, then owned
    // data. Reset at the end clears the flags, so a second Close does nothing.
    if (m_DecoderReady)
        m_Theora->Clear(&m_Decoder);
    if (m_StreamReady)
        ogg_stream_clear(&m_Stream);
    if (m_SyncReady) {
        ogg_sync_clear(&m_Sync);
        m_Theora->CommentClear(&m_Comment);
        m_Theora->InfoClear(&m_Info);
    }
    if (m_OwnsData && m_Data)
        lv::core::CFileSystem::Instance().FreeFile(m_Data);
    Reset();
}

u32 CTheoraStream::ReadChunk()
{
    if (!m_SyncReady)
        return 0;
    // At most one chunk is handed over per call; 0 means the data is used up or there is no sync
    // state.
    const u32 left = static_cast<u32>(m_Data + m_Size - m_ReadPos);
    const u32 n = left < m_ChunkSize ? left : m_ChunkSize;
    if (n == 0)
        return 0;
    char* buffer = ogg_sync_buffer(&m_Sync, static_cast<long>(n));
    if (!buffer)
        return 0;
    std::memcpy(buffer, m_ReadPos, n);
    ogg_sync_wrote(&m_Sync, static_cast<long>(n));
    m_ReadPos += n;
    return n;
}

bool CTheoraStream::DecodeFrame()
{
    if (!m_DecoderReady)
        return false;
    // Packets are pulled until one is there. Each new chunk has all its complete pages passed to
    // the Theora stream, which refuses pages whose serial number differs.
    while (ogg_stream_packetout(&m_Stream, &m_Packet) <= 0) {
        if (ReadChunk() == 0) {
            // Running out of bytes with no packet left marks the end of the stream.
            m_EndOfStream = true;
            return false;
        }
        for (int got; (got = ogg_sync_pageout(&m_Sync, &m_Page)) != 0;) {
            if (got > 0)
                ogg_stream_pagein(&m_Stream, &m_Page);
        }
    }
    // Counted before decoding, so failed packets are counted too.
    ++m_DecodeCount;
    const int result = m_Theora->DecodePacketIn(&m_Decoder, &m_Packet);
    if (result == kBadPacket)
        return false;
    // Only a decoded data packet leaves a picture to ask for: before one, the decoder's answer
    // points at no frame.
    if (result >= 0 && m_Packet.bytes > 0 && !(m_Packet.packet[0] & 0x80))
        m_HasPicture = true;
    // The frame time follows the decoder's granule position; a negative time keeps the previous
    // value.
    SecondsToMs(m_Theora->GranuleTime(&m_Decoder, m_Decoder.granulepos), m_FrameTime);
    return true;
}

u32 CTheoraStream::ComputeDuration()
{
    u32 duration = 0;
    if (!m_DecoderReady)
        return 0;
    // Windows grow by 4096 bytes from the file's end, up to 64 KiB, until a page with a time is
    // found. For a 10000-byte file they are 4096, 8192 and then the whole file.
    for (u32 window = 4096; window <= 16 * 4096 && duration == 0; window += 4096) {
        // A window larger than the file is the whole file; larger ones would only repeat it.
        const u32 length = window < m_Size ? window : m_Size;
        ogg_sync_reset(&m_Sync);
        char* buffer = ogg_sync_buffer(&m_Sync, static_cast<long>(length));
        if (!buffer)
            break;
        std::memcpy(buffer, m_Data + (m_Size - length), length);
        ogg_sync_wrote(&m_Sync, static_cast<long>(length));
        ogg_sync_pageseek(&m_Sync, &m_Page);
        for (int got; (got = ogg_sync_pageout(&m_Sync, &m_Page)) != 0;) {
            // Bytes skipped on the way to the next page boundary; header pages (granule position 0) and pages where no packet ends carry no time.
            if (got < 0 || ogg_page_serialno(&m_Page) != m_Stream.serialno || ogg_page_granulepos(&m_Page) <= 0)
                continue;
            SecondsToMs(m_Theora->GranuleTime(&m_Decoder, ogg_page_granulepos(&m_Page)), duration);
            break;
        }
        if (length == m_Size)
            break;
    }
    // The sync is reset and reading goes back to the first byte, so decoding after this starts
    // over from the file's beginning.
    ogg_sync_reset(&m_Sync);
    m_ReadPos = m_Data;
    m_FrameTime = 0;
    return duration;
}

void CTheoraStream::Restart()
{
    if (!m_HeadersRead)
        return;
    // Stream, decoder and sync all return to their start, and reading begins again at the first
    // byte; nothing happens before the headers were read.
    ogg_stream_reset(&m_Stream);
    StartDecoder();
    ogg_sync_reset(&m_Sync);
    m_ReadPos = m_Data;
    m_FrameTime = 0;
    m_EndOfStream = false;
}

bool CTheoraStream::GetPicture(yuv_buffer& picture)
{
    // The picture is zeroed first, so a false return leaves no stale pointers.
    std::memset(&picture, 0, sizeof picture);
    // Refused when no data packet was decoded since the decoder started, or when a plane is
    // missing or smaller than the picture at its offset.
    if (!m_HasPicture || m_Theora->DecodeYuvOut(&m_Decoder, &picture) != 0 || !picture.y || !picture.u ||
        !picture.v || picture.y_width < static_cast<int>(m_Info.offset_x + m_Info.frame_width) ||
        picture.y_height < static_cast<int>(m_Info.offset_y + m_Info.frame_height))
        return false;
    // The decoder hands out the whole coded frame; the displayed picture lies at its offset.
    const s32 x = static_cast<s32>(m_Info.offset_x), y = static_cast<s32>(m_Info.offset_y);
    // The chroma planes are taken at half resolution on both axes, so their offsets are halved: an
    // offset of 3,5 moves them by 1,2.
    picture.y += y * picture.y_stride + x;
    picture.u += (y / 2) * picture.uv_stride + x / 2;
    picture.v += (y / 2) * picture.uv_stride + x / 2;
    picture.y_width = static_cast<int>(m_Info.frame_width);
    picture.y_height = static_cast<int>(m_Info.frame_height);
    // Chroma sizes round up: a 321-pixel-wide picture has 161 chroma columns.
    picture.uv_width = (picture.y_width + 1) / 2;
    picture.uv_height = (picture.y_height + 1) / 2;
    return true;
}

} // namespace lv::graphics
