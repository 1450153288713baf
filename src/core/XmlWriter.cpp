/*
 * Builds XML text in memory and saves it to disk. Write appends bytes to a list of blocks of
 * kBlockSize bytes each, and m_Used counts the bytes in the last block; a full block is never
 * reallocated or moved. CElement writes each tag through Write as it is opened, so elements must
 * be created, given attributes and closed in document order. GetBuffer and SaveToFile both read
 * every full block and then the first m_Used bytes of the last one.
 */
#include "core/XmlWriter.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "core/XmlEscape.h"
#include "platform/AtomicFile.h"

#include <charconv>
#include <cstring>
#include <string>

namespace lv::core {

CXmlWriter::CXmlWriter(bool declaration)
{
    // One block exists from the start, so m_Blocks.back() in Write always has a block to write
    // into.
    m_Blocks.reserve(16);
    m_Blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
    if (declaration)
        Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
}

CXmlWriter::~CXmlWriter() = default;

void CXmlWriter::Write(const char* text, s64 length)
{
    if (!text)
        return;
    // A null text writes nothing, and so does a length of 0.
    u64 n = length < 0 ? std::strlen(text) : static_cast<u64>(length);
    // Full blocks never move; the text continues in a new block.
    while (n > 0) {
        // Example: with m_Used at 262140 and 10 bytes to write, 4 bytes fill the block. The next
        // pass finds no room and opens a new block, and the last 6 bytes go there, leaving m_Used
        // at 6. A new block opens only when more bytes arrive, so a full last block keeps m_Used
        // equal to kBlockSize.
        const u32 room = kBlockSize - m_Used;
        if (room == 0) {
            m_Blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
            m_Used = 0;
            continue;
        }
        const u32 chunk = n < room ? static_cast<u32>(n) : room;
        std::memcpy(m_Blocks.back().get() + m_Used, text, chunk);
        m_Used += chunk;
        text += chunk;
        n -= chunk;
    }
}

void CXmlWriter::WriteWide(WStringView text)
{
    const std::string escaped = XmlEscapeWide(text);
    Write(escaped.data(), static_cast<s64>(escaped.size()));
}

u32 CXmlWriter::GetBlockCount() const
{
    return static_cast<u32>(m_Blocks.size());
}

u64 CXmlWriter::GetSize() const
{
    // Every block but the last is full: with 3 blocks and m_Used at 100, this gives 2 * 262144 +
    // 100 = 524388.
    return u64(m_Blocks.size() - 1) * kBlockSize + m_Used;
}

bool CXmlWriter::GetBuffer(std::unique_ptr<char[]>& buffer, u32& size) const
{
    if (m_Blocks.empty())
        return false;
    size = static_cast<u32>(GetSize());
    // An empty text still gets a one-byte buffer, and size is reported as 0.
    buffer = std::make_unique_for_overwrite<char[]>(size ? size : 1);
    char* out = buffer.get();
    for (size_t i = 0; i < m_Blocks.size(); ++i) {
        const u32 n = i + 1 < m_Blocks.size() ? kBlockSize : m_Used;
        std::memcpy(out, m_Blocks[i].get(), n);
        out += n;
    }
    return true;
}

bool CXmlWriter::SaveToFile(WStringView path, int* error) const
{
    if (error)
        *error = 0;
    if (m_Blocks.empty())
        return true;
    // Text mode: the files have always had CR LF line ends.
    std::string text;
    // The extra sixteenth reserves room for the carriage returns inserted below.
    text.reserve(GetSize() + GetSize() / 16);
    for (size_t i = 0; i < m_Blocks.size(); ++i) {
        const u32 n = i + 1 < m_Blocks.size() ? kBlockSize : m_Used;
        const char* block = m_Blocks[i].get();
        for (u32 j = 0; j < n; ++j) {
            if (block[j] == '\n')
                text += '\r';
            text += block[j];
        }
    }
    const std::string file = WideToUtf8(path);
    const platform::EAtomicWriteResult result =
        platform::WriteFileAtomically(file.c_str(), text.data(), text.size(), error);
    if (result == platform::EAtomicWriteResult::Ok)
        return true;
    if (result == platform::EAtomicWriteResult::OpenFailed)
        CLog::Instance().Print("xmlwriter", 3, "Cannot open file to save (\"%s\")", file.c_str());
    else
        CLog::Instance().Print("xmlwriter", 3,
                               "Cannot write file to save (\"%s\"), the previous file is kept", file.c_str());
    return false;
}

CXmlWriter::CElement::CElement(CXmlWriter& writer, const char* name) : m_Name(name), m_Writer(&writer)
{
    // The start tag is left open after a trailing space, so SetAttribute can append name="value"
    // pairs until a child or Close ends it.
    m_Writer->Write("<");
    m_Writer->Write(name);
    m_Writer->Write(" ");
}

CXmlWriter::CElement::CElement(CElement& parent, const char* name) : m_Name(name), m_Writer(parent.m_Writer)
{
    // The parent's start tag is closed with ">\n" only once. An attribute set on the parent after
    // this point would be written after the child's text, so all attributes go on before any child
    // is made.
    if (!parent.m_HasChildren) {
        parent.m_HasChildren = true;
        m_Writer->Write(">\n");
    }
    m_Writer->Write("<");
    m_Writer->Write(name);
    m_Writer->Write(" ");
}

void CXmlWriter::CElement::SetAttribute(const char* name, const char* value)
{
    m_Writer->Write(name);
    m_Writer->Write("=\"");
    m_Writer->Write(value ? value : "");
    m_Writer->Write("\" ");
}

void CXmlWriter::CElement::SetAttribute(const char* name, const WChar* value)
{
    m_Writer->Write(name);
    m_Writer->Write("=\"");
    m_Writer->WriteWide(value ? value : u"");
    m_Writer->Write("\" ");
}

void CXmlWriter::CElement::SetAttribute(const char* name, int value)
{
    char text[16];
    // One byte is kept back for the terminating zero; the longest int, -2147483648, needs 11 of
    // the other 15.
    const auto end = std::to_chars(text, text + sizeof(text) - 1, value).ptr;
    *end = '\0';
    SetAttribute(name, static_cast<const char*>(text));
}

void CXmlWriter::CElement::SetAttribute(const char* name, u16 value)
{
    SetAttribute(name, static_cast<int>(value));
}

void CXmlWriter::CElement::SetAttribute(const char* name, bool value)
{
    SetAttribute(name, value ? "true" : "false");
}

void CXmlWriter::CElement::Close()
{
    if (m_Closed)
        return;
    m_Closed = true;
    // An element without children ends as an empty-element tag, for example <item a="1" />.
    if (!m_HasChildren) {
        m_Writer->Write("/>\n");
        return;
    }
    m_Writer->Write("</");
    m_Writer->Write(m_Name);
    m_Writer->Write(">\n");
}

} // namespace lv::core
