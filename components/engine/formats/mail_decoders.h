// components/engine/formats/mail_decoders.h
// The transfer encodings of mail parts. The decoders are lenient, as mail
// readers are: characters outside the encoding are skipped (base64) or kept
// as they stand (quoted-printable), and uuencoded lines whose trailing blanks
// were lost on the way are completed, so a damaged part is still scanned.
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"
#include "components/engine/formats/decoder.h"

namespace zeng {

bool CreateBase64Decoder(const Allocator& allocator, const ByteSource& source, uint64_t offset, uint64_t length,
                         Decoder* decoder);
bool CreateQuotedPrintableDecoder(const Allocator& allocator, const ByteSource& source, uint64_t offset,
                                  uint64_t length, Decoder* decoder);
// uuencode ("x-uuencode"): the lines after the "begin" line (all lines when
// there is none) up to the "end" line or the first line of no bytes.
bool CreateUuDecoder(const Allocator& allocator, const ByteSource& source, uint64_t offset, uint64_t length,
                     Decoder* decoder);

// Decodes base64 text into `out` (encoded words in header values); returns
// the decoded length.
uint32_t DecodeBase64Text(const char* text, uint32_t length, uint8_t* out, uint32_t capacity);

}  // namespace zeng
