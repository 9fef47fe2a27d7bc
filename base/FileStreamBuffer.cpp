/*
 * Forwards stream output to fputc character by character, since no put area is ever set.
 */
#include "base/FileStreamBuffer.h"

namespace io {

FileStreamBuffer::~FileStreamBuffer()
{
    std::fflush(file);
}

FileStreamBuffer::int_type FileStreamBuffer::overflow(int_type character)
{
    // An EOF argument carries no character, so nothing is written and not_eof yields a success
    // value.
    if (traits_type::eq_int_type(character, traits_type::eof()))
        return traits_type::not_eof(character);
    if (std::fputc(traits_type::to_char_type(character), file) == EOF)
        return traits_type::eof();
    return character;
}

} // namespace io
