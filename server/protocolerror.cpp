/*
 * Copies the text into a fixed buffer, with null becoming an empty message.
 */
#include "server/protocolerror.h"

#include <cstring>

InputError::InputError(const char* text)
{
    std::strncpy(message, text ? text : "", sizeof message - 1);
    // std::strncpy writes no terminator when the text fills the 255 characters.
    message[sizeof message - 1] = '\0';
}
