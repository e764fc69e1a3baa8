/*
 * Writes WebSocket frame headers and close payloads, and reads a peer's bytes back into messages
 * and control frames. FrameReader::Next judges a frame from its header first, waits until the
 * whole frame is in the input, unmasks it in place and then hands it out or adds it to the message
 * being assembled. The assembly state lives in the reader between calls, so the caller must remove
 * the consumed bytes before calling again. A protocol error is final for the reader.
 */
#include "platform/net/WebSocketFrames.h"

#include <algorithm>
#include <cstring>

namespace platform::net::wsframe {

// The buffer must have room for MaxHeaderSize bytes. The size takes the shortest form that holds
// it: 125 fits in the second byte, 300 is written as 126, 0x01, 0x2c, and 65536 as 127 and eight
// bytes, highest first.
size_t WriteFrameHeader(uint8_t* out, Opcode opcode, uint64_t size, const uint8_t* maskKey) {
  size_t n = 0;
  // The top bit marks the frame as final.
  out[n++] = static_cast<uint8_t>(0x80 | static_cast<uint8_t>(opcode));
  const uint8_t maskBit = maskKey ? 0x80 : 0;
  if (size < 126) {
    out[n++] = static_cast<uint8_t>(maskBit | size);
  } else if (size <= 0xffff) {
    out[n++] = static_cast<uint8_t>(maskBit | 126);
    out[n++] = static_cast<uint8_t>(size >> 8);
    out[n++] = static_cast<uint8_t>(size);
  } else {
    out[n++] = static_cast<uint8_t>(maskBit | 127);
    for (int shift = 56; shift >= 0; shift -= 8) out[n++] = static_cast<uint8_t>(size >> shift);
  }
  if (maskKey) {
    std::memcpy(out + n, maskKey, 4);
    n += 4;
  }
  return n;
}

void Mask(std::span<uint8_t> bytes, const std::array<uint8_t, 4>& key, size_t offset) {
  uint8_t rotated[8];
  // Turns the key so that rotated[0] is the key byte for the first byte given: with offset 5 it
  // starts at key[1].
  for (size_t i = 0; i < 8; ++i) rotated[i] = key[(offset + i) & 3];
  uint64_t word;
  std::memcpy(&word, rotated, 8);
  uint8_t* p = bytes.data();
  size_t left = bytes.size();
  // Eight bytes at a time: the key repeats every four, so a word of it lines up with any word
  // of the payload that starts at the same phase.
  while (left >= 8) {
    uint64_t chunk;
    // memcpy because the payload may start at any address, where a direct 64-bit access could be
    // misaligned.
    std::memcpy(&chunk, p, 8);
    chunk ^= word;
    std::memcpy(p, &chunk, 8);
    p += 8;
    left -= 8;
  }
  // The loop above moved in steps of eight, a multiple of the key's four, so the rest starts at
  // the same phase and rotated still fits.
  for (size_t i = 0; i < left; ++i) p[i] ^= rotated[i];
}

std::vector<uint8_t> ClosePayload(uint16_t code, std::string_view reason) {
  std::vector<uint8_t> out{static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
  // The code takes two of the 125 bytes, which leaves 123 for the reason.
  reason = reason.substr(0, MaxControlPayload - 2);
  out.insert(out.end(), reason.begin(), reason.end());
  return out;
}

bool IsValidCloseCode(uint16_t code) {
  if (code >= 3000 && code <= 4999) return true;
  // The codes missing here are refused from a peer, among them 1005 (CloseNoCode), which only
  // reports locally that no code came.
  switch (code) {
    case 1000:
    case 1001:
    case 1002:
    case 1003:
    case 1007:
    case 1008:
    case 1009:
    case 1010:
    case 1011:
    case 1012:
    case 1013:
    case 1014:
      return true;
    default:
      return false;
  }
}

bool IsUtf8(std::span<const uint8_t> bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    const uint8_t b = bytes[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    uint32_t min;
    uint32_t cp;
    // The lead byte gives the sequence's length and the top bits of the code point; min is the
    // smallest code point that needs that length. The bytes c0 af decode to 0x2f, which is below
    // 0x80 and so an overlong form.
    if ((b & 0xe0) == 0xc0) {
      length = 2, min = 0x80, cp = b & 0x1f;
    } else if ((b & 0xf0) == 0xe0) {
      length = 3, min = 0x800, cp = b & 0x0f;
    } else if ((b & 0xf8) == 0xf0) {
      length = 4, min = 0x10000, cp = b & 0x07;
    } else {
      return false;
    }
    // Since i is below n, the subtraction cannot wrap; a sequence cut off at the end is refused.
    if (n - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const uint8_t c = bytes[i + k];
      if ((c & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3f);
    }
    // Overlong forms, the surrogate halves and what lies past the last code point are not UTF-8.
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += length;
  }
  return true;
}

FrameReader::FrameReader(Role self, size_t maxMessageSize) : self_(self), maxMessageSize_(maxMessageSize) {}

// Builds a fresh result, so consumed is 0 and no payload is given, even when the frame had already
// been taken apart.
ReadResult FrameReader::Fail(uint16_t code, std::string why) {
  failed_ = true;
  ReadResult r;
  r.kind = ReadResult::Kind::Failed;
  r.code = code;
  r.why = std::move(why);
  return r;
}

ReadResult FrameReader::Next(std::span<uint8_t> input) {
  // Later calls report CloseProtocolError whatever the first failure was, so the code to send to
  // the peer is the one in the first Failed result.
  if (failed_) return Fail(CloseProtocolError, "the connection already failed");
  // The last message pointed into assembly_, so the buffer could not be cleared when it was handed
  // out; its payload ends with this call.
  if (handedOutAssembly_) {
    assembly_.clear();
    handedOutAssembly_ = false;
  }
  ReadResult r;
  // Too little to tell the frame's size: NeedMore with needed still 0.
  if (input.size() < 2) return r;
  const uint8_t b0 = input[0];
  const uint8_t b1 = input[1];
  const bool fin = (b0 & 0x80) != 0;
  const uint8_t opcodeBits = b0 & 0x0f;
  const bool masked = (b1 & 0x80) != 0;
  // No extension is ever agreed on, so no reserved bit may be set.
  if (b0 & 0x70) return Fail(CloseProtocolError, "a reserved bit is set");
  const bool control = (opcodeBits & 0x08) != 0;
  switch (opcodeBits) {
    case 0:
    case 1:
    case 2:
    case 8:
    case 9:
    case 10:
      break;
    default:
      return Fail(CloseProtocolError, "unknown opcode " + std::to_string(opcodeBits));
  }
  // A server must get masked frames and a client unmasked ones; either mismatch ends the
  // connection.
  if (masked != (self_ == Role::Server))
    return Fail(CloseProtocolError, masked ? "a server frame is masked" : "a client frame is not masked");

  size_t header = 2;
  uint64_t length = b1 & 0x7f;
  if (length == 126) {
    if (input.size() < 4) return r;
    length = (uint64_t{input[2]} << 8) | input[3];
    header = 4;
    if (length < 126) return Fail(CloseProtocolError, "a frame length is not in its shortest form");
  } else if (length == 127) {
    if (input.size() < 10) return r;
    length = 0;
    for (size_t i = 2; i < 10; ++i) length = (length << 8) | input[i];
    header = 10;
    if (length >> 63) return Fail(CloseProtocolError, "a frame length has its top bit set");
    if (length <= 0xffff) return Fail(CloseProtocolError, "a frame length is not in its shortest form");
  }
  if (control) {
    if (!fin) return Fail(CloseProtocolError, "a control frame is fragmented");
    if (length > MaxControlPayload) return Fail(CloseProtocolError, "a control frame is too long");
  } else {
    const Opcode op = static_cast<Opcode>(opcodeBits);
    if (op == Opcode::Continuation && !assembling_)
      return Fail(CloseProtocolError, "a continuation frame with no message under way");
    if (op != Opcode::Continuation && assembling_)
      return Fail(CloseProtocolError, "a new message began inside a fragmented one");
    // Checked on the announced length, before the payload is waited for. With a limit of 1000 and
    // 700 bytes assembled, a fragment of 400 fails here. Control frames do not count towards it.
    const uint64_t before = assembling_ ? assembly_.size() : 0;
    if (length > maxMessageSize_ || before + length > maxMessageSize_)
      return Fail(CloseTooBig, "a message is longer than " + std::to_string(maxMessageSize_) + " bytes");
  }
  std::array<uint8_t, 4> key{};
  if (masked) {
    if (input.size() < header + 4) return r;
    std::memcpy(key.data(), input.data() + header, 4);
    header += 4;
  }
  // The length has passed its limit by now, 125 for a control frame or maxMessageSize_ for data,
  // so the cast to size_t loses nothing.
  const size_t total = header + static_cast<size_t>(length);
  if (input.size() < total) {
    r.needed = total;
    return r;
  }
  std::span<uint8_t> payload = input.subspan(header, static_cast<size_t>(length));
  // Done only once the frame is complete: XOR is its own inverse, so unmasking the same bytes a
  // second time would scramble them again.
  if (masked) Mask(payload, key);
  r.consumed = total;

  // Control frames may arrive between the fragments of a message, so these cases return without
  // touching the assembly state.
  switch (static_cast<Opcode>(opcodeBits)) {
    case Opcode::Ping:
      r.kind = ReadResult::Kind::Ping;
      r.payload = payload;
      return r;
    case Opcode::Pong:
      r.kind = ReadResult::Kind::Pong;
      r.payload = payload;
      return r;
    case Opcode::Close: {
      // A code needs two bytes, so a close payload is either empty or at least two long.
      if (payload.size() == 1) return Fail(CloseProtocolError, "a close frame holds one byte");
      r.kind = ReadResult::Kind::Close;
      r.code = CloseNoCode;
      if (payload.size() >= 2) {
        r.code = static_cast<uint16_t>((payload[0] << 8) | payload[1]);
        if (!IsValidCloseCode(r.code))
          return Fail(CloseProtocolError, "a close frame gives code " + std::to_string(r.code));
        if (!IsUtf8(payload.subspan(2))) return Fail(CloseBadPayload, "a close reason is not UTF-8");
      }
      // The payload still begins with the two bytes of the code; the reason starts at the third.
      r.payload = payload;
      return r;
    }
    default:
      break;
  }

  // A data frame: a whole message, or a fragment of one.
  if (!assembling_ && fin) {
    // The opcode is Text or Binary here, since a continuation with no message under way was
    // refused above.
    r.text = static_cast<Opcode>(opcodeBits) == Opcode::Text;
    if (r.text && !IsUtf8(payload)) return Fail(CloseBadPayload, "a text message is not UTF-8");
    r.kind = ReadResult::Kind::Message;
    r.payload = payload;
    return r;
  }
  if (!assembling_) {
    assembling_ = true;
    assemblingText_ = static_cast<Opcode>(opcodeBits) == Opcode::Text;
    assembly_.clear();
  }
  // Copied, because the caller drops these input bytes before the next fragment comes.
  assembly_.insert(assembly_.end(), payload.begin(), payload.end());
  if (!fin) {
    // A fragment taken in: the caller drops its bytes and asks again.
    r.kind = ReadResult::Kind::NeedMore;
    return r;
  }
  assembling_ = false;
  // Checked on the joined text, since a character's bytes may be split between two fragments.
  if (assemblingText_ && !IsUtf8(assembly_)) return Fail(CloseBadPayload, "a text message is not UTF-8");
  handedOutAssembly_ = true;
  r.kind = ReadResult::Kind::Message;
  r.text = assemblingText_;
  r.payload = assembly_;
  return r;
}

}  // namespace platform::net::wsframe
