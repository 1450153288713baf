/*
 * Plays the first VP8 video track of a WebM file through mkvparser and libvpx. Open or OpenMemory
 * sets up the reader, then OpenReader builds the segment, finds the track, creates a block cursor
 * and sizes one frame buffer from a pass over every block before starting the decoder. Every
 * decode reads the cursor's current block into that buffer and keeps the decoder's picture for
 * GetFrame. DecodeAhead and PeekNextTimesPrefetch move the cursor between Push and Pop so that its
 * position is left as it was.
 */
#include "graphics/WebMStream.h"

#include <vpx/vp8dx.h>

#include <mkvparser/mkvparser.h>

#include "core/FileSystem.h"
#include "graphics/MkvReader.h"
#include "graphics/WebMBlockCursor.h"

namespace lv::graphics {

namespace {
// VP8 allows 16383; larger tracks are refused before anything is sized from them.
constexpr s64 kMaxSide = 16383;
} // namespace

CWebMStream::CWebMStream() = default;

CWebMStream::~CWebMStream()
{
    Close();
}

bool CWebMStream::Open(const char* path)
{
    // Close first, so a second Open starts from nothing.
    Close();
    if (!path)
        return false;
    m_Reader = new LVMkvReader;
    s64 offset = 0;
    u32 size = 0;
    // A non-null stream makes the reader use only the size bytes from offset in it; a null stream
    // falls back to opening the path directly.
    FILE* packed = lv::core::CFileSystem::Instance().OpenFileStream(path, offset, size);
    const int opened = packed ? m_Reader->Open(packed, offset, size) : m_Reader->Open(path);
    if (opened != 0) {
        if (packed)
            std::fclose(packed);
        Close();
        return false;
    }
    return OpenReader();
}

bool CWebMStream::OpenMemory(const u8* data, s64 size)
{
    Close();
    m_Reader = new LVMkvReader;
    if (m_Reader->OpenMemory(data, size) != 0) {
        Close();
        return false;
    }
    return OpenReader();
}

bool CWebMStream::OpenReader()
{
    mkvparser::Segment* segment = nullptr;
    // The segment is deleted even on a failed create, in case one was made anyway.
    if (mkvparser::Segment::CreateInstance(m_Reader, 0, segment) != 0 || !segment) {
        delete segment;
        Close();
        return false;
    }
    m_Segment = segment;
    if (m_Segment->Load() < 0 || !FindVideoTrack()) {
        Close();
        return false;
    }
    m_Cursor = new CWebMBlockCursor(m_Segment, m_TrackNumber, m_Duration);
    long long fileLength = 0;
    m_Reader->Length(&fileLength, nullptr);
    long largest = 0;
    // The largest frame sizes the buffer; lengths beyond the file's length are skipped, so a
    // corrupt size cannot inflate it, and DecodeCurrent later refuses any frame that does not fit.
    for (const mkvparser::Block* b; (b = m_Cursor->Next()) != nullptr;) {
        const long length = b->GetFrame(0).len;
        if (length > largest && length <= fileLength)
            largest = length;
    }
    // Back to the first block, since the scan ran to the end.
    m_Cursor->Reset();
    m_FrameBuffer.assign(static_cast<size_t>(largest), 0);
    if (vpx_codec_dec_init(&m_Decoder, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK) {
        Close();
        return false;
    }
    m_DecoderReady = true;
    m_Open = true;
    return true;
}

bool CWebMStream::FindVideoTrack()
{
    const mkvparser::SegmentInfo* info = m_Segment->GetInfo();
    const mkvparser::Tracks* tracks = m_Segment->GetTracks();
    if (!info || !tracks)
        return false;
    const s64 duration = info->GetDuration();
    // Nanoseconds to ms: 5,000,000,000 gives 5000; an unknown or negative duration gives 0.
    m_Duration = duration > 0 ? duration / 1000000 : 0;
    for (unsigned long i = 0; i < tracks->GetTracksCount(); ++i) {
        const mkvparser::Track* track = tracks->GetTrackByIndex(i);
        if (!track || track->GetType() != mkvparser::Track::kVideo)
            continue;
        const auto* video = static_cast<const mkvparser::VideoTrack*>(track);
        m_Width = video->GetWidth();
        m_Height = video->GetHeight();
        m_TrackNumber = video->GetNumber();
        // Only the first video track is tried; a bad size there fails the open instead of moving
        // on to a later track.
        return m_Width > 0 && m_Height > 0 && m_Width <= kMaxSide && m_Height <= kMaxSide;
    }
    return false;
}

void CWebMStream::Close()
{
    if (m_DecoderReady)
        vpx_codec_destroy(&m_Decoder);
    m_DecoderReady = false;
    m_Picture = nullptr;
    // Released cursor, then segment, then reader, since each reads through the next.
    delete m_Cursor;
    m_Cursor = nullptr;
    delete m_Segment;
    m_Segment = nullptr;
    delete m_Reader;
    m_Reader = nullptr;
    m_FrameBuffer.clear();
    m_FrameBuffer.shrink_to_fit();
    m_Open = false;
    m_TrackNumber = m_Duration = m_Width = m_Height = 0;
    m_DecodeCount = 0;
}

void CWebMStream::DecodeCurrent()
{
    if (!m_Open)
        return;
    const mkvparser::Block* block = m_Cursor->Current();
    if (!block)
        return;
    const mkvparser::Block::Frame& frame = block->GetFrame(0);
    // The count rises even when the frame is then refused, and the cleared picture makes GetFrame
    // return null after a failed decode.
    ++m_DecodeCount;
    m_Picture = nullptr;
    if (frame.len <= 0 || static_cast<size_t>(frame.len) > m_FrameBuffer.size() ||
        frame.Read(m_Reader, m_FrameBuffer.data()) < 0)
        return;
    // A key frame names its picture's size; one other than the track's is refused before the
    // decoder would make (and clear) a picture of up to 16383 x 16383 for it.
    const u8* bytes = m_FrameBuffer.data();
    // Bytes 6-7 hold the width in their low 14 bits: 0x80, 0x02 gives 0x0280 = 640.
    if (frame.len >= 10 && (bytes[0] & 1) == 0 && bytes[3] == 0x9d && bytes[4] == 0x01 && bytes[5] == 0x2a) {
        const s64 width = (bytes[6] | bytes[7] << 8) & 0x3fff;
        const s64 height = (bytes[8] | bytes[9] << 8) & 0x3fff;
        if (width != m_Width || height != m_Height)
            return;
    }
    if (vpx_codec_decode(&m_Decoder, m_FrameBuffer.data(), static_cast<unsigned int>(frame.len), nullptr, 1) !=
        VPX_CODEC_OK)
        return;
    // The decoder hands a picture out once per decode; it stays valid until the next decode.
    vpx_codec_iter_t iterator = nullptr;
    m_Picture = vpx_codec_get_frame(&m_Decoder, &iterator);
}

void CWebMStream::DecodeNext()
{
    if (m_Open && m_Cursor->Next())
        DecodeCurrent();
}

s32 CWebMStream::DecodeAhead()
{
    if (!m_Open)
        return 0;
    s32 count = 0;
    // The blocks after the current one are decoded up to and including the first with a non-zero
    // duration, then the position is restored: durations 0, 0, 40 give a count of 3.
    m_Cursor->Push();
    while (m_Cursor->Next()) {
        DecodeCurrent();
        ++count;
        if (m_Cursor->CurrentDuration() != 0)
            break;
    }
    m_Cursor->Pop();
    return count;
}

void CWebMStream::SkipBlocks(s32 n)
{
    for (s32 i = 0; m_Open && i < n; ++i)
        m_Cursor->Next();
}

vpx_image_t* CWebMStream::GetFrame()
{
    return m_Open ? m_Picture : nullptr;
}

void CWebMStream::Seek(s64 t)
{
    if (!m_Open || t > m_Duration)
        return;
    // With no current block, -1 matches no block time, so the landed block is always decoded.
    const s64 previous = m_Cursor->Current() ? m_Cursor->CurrentTime() : -1;
    bool needsRun = false;
    s32 count = 0;
    const mkvparser::Block* block = m_Cursor->SeekTo(t, needsRun, count);
    if (!block)
        return;
    if (!needsRun) {
        if (m_Cursor->CurrentTime() != previous)
            DecodeCurrent();
        return;
    }
    // count covers the blocks from the landed one up to the target; the landed one is skipped when
    // it is the picture already shown.
    if (m_Cursor->CurrentTime() == previous) {
        // That frame is decoded already.
        --count;
        m_Cursor->Next();
    }
    // The cursor advances only between decodes, so it ends on the last block decoded, or earlier
    // if the blocks run out.
    for (s32 decoded = 0; decoded < count;) {
        DecodeCurrent();
        if (++decoded < count && !m_Cursor->Next())
            break;
    }
}

void CWebMStream::GetCurrentTimes(s64* time, s64* duration)
{
    const bool has = m_Open && m_Cursor->Current();
    if (time)
        *time = has ? m_Cursor->CurrentTime() : 0;
    if (duration)
        *duration = has ? m_Cursor->CurrentDuration() : 0;
}

void CWebMStream::PeekNextTimes(s64* time, s64* duration)
{
    s64 t = 0, d = 0;
    if (m_Open)
        m_Cursor->PeekTimes(t, d);
    if (time)
        *time = t;
    if (duration)
        *duration = d;
}

void CWebMStream::PeekNextTimesPrefetch(s64* time, s64* duration)
{
    s64 t = 0, d = 0;
    PeekNextTimes(&t, &d);
    // A next block with zero duration gives no timing, so the one after it is peeked instead.
    if (m_Open && d == 0) {
        m_Cursor->Push();
        if (m_Cursor->Next())
            PeekNextTimes(&t, &d);
        m_Cursor->Pop();
    }
    if (time)
        *time = t;
    if (duration)
        *duration = d;
}

} // namespace lv::graphics
