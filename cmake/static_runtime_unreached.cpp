// What libxml2's archive would otherwise pull into a static link although
// the server never reaches it: its HTTP and FTP clients (xmlIO registers
// them as input callbacks; documents are read from memory with
// XML_PARSE_NONET, no URL is ever opened) and ICU's converters (libxml2
// asks for one only for an encoding its own handlers and iconv lack; the
// server refuses every such document before libxml2 reads it). Defined
// here, each fails as its library fails without a network or a converter,
// and the archive members that call getaddrinfo, gethostbyname and dlopen,
// which glibc cannot serve in a static executable, stay out of the link
// along with ICU's 30 MB of data.
#include <libxml/nanoftp.h>
#include <libxml/nanohttp.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

extern "C" {

void* xmlNanoHTTPOpen(const char*, char** contentType)
{
    if (contentType != nullptr)
        *contentType = nullptr;
    return nullptr;
}
void* xmlNanoHTTPMethod(const char*, const char*, const char*, char** contentType, const char*, int)
{
    return xmlNanoHTTPOpen(nullptr, contentType);
}
int xmlNanoHTTPRead(void*, void*, int)
{
    return -1;
}
void xmlNanoHTTPClose(void*) { }
int xmlNanoHTTPReturnCode(void*)
{
    return -1;
}
const char* xmlNanoHTTPRedir(void*)
{
    return nullptr;
}
const char* xmlNanoHTTPEncoding(void*)
{
    return nullptr;
}
const char* xmlNanoHTTPMimeType(void*)
{
    return nullptr;
}

void* xmlNanoFTPOpen(const char*)
{
    return nullptr;
}
int xmlNanoFTPRead(void*, void*, int)
{
    return -1;
}
int xmlNanoFTPClose(void*)
{
    return -1;
}

UConverter* ucnv_open(const char*, UErrorCode* err)
{
    *err = U_FILE_ACCESS_ERROR;
    return nullptr;
}
void ucnv_close(UConverter*) { }
void ucnv_setToUCallBack(UConverter*, UConverterToUCallback, const void*, UConverterToUCallback*,
                         const void**, UErrorCode* err)
{
    *err = U_UNSUPPORTED_ERROR;
}
void ucnv_setFromUCallBack(UConverter*, UConverterFromUCallback, const void*,
                           UConverterFromUCallback*, const void**, UErrorCode* err)
{
    *err = U_UNSUPPORTED_ERROR;
}
void ucnv_convertEx(UConverter*, UConverter*, char**, const char*, const char**, const char*,
                    UChar*, UChar**, UChar**, const UChar*, UBool, UBool, UErrorCode* err)
{
    *err = U_UNSUPPORTED_ERROR;
}
void UCNV_FROM_U_CALLBACK_STOP(const void*, UConverterFromUnicodeArgs*, const UChar*, int32_t,
                               UChar32, UConverterCallbackReason, UErrorCode*)
{ }
void UCNV_TO_U_CALLBACK_STOP(const void*, UConverterToUnicodeArgs*, const char*, int32_t,
                             UConverterCallbackReason, UErrorCode*)
{ }
}
