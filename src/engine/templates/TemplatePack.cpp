/*
 * Encodes template trees and JSON values into one binary pack and reads them back in stages. Write
 * lays down a header, a hashed directory and one section per file; ReadDirectory checks the header
 * and directory, ReadSection later fetches and checks one file's section, and DecodeNode and
 * DecodeValue rebuild a tree or a value from stored bytes. The Put functions and the reading side
 * mirror each other field by field, so a change to one needs the same change in the other. Setters
 * and makers are not stored but looked up in ComponentTypes::Global(), so component types must be
 * registered before a node is decoded.
 */
#include "engine/templates/TemplatePack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <span>
#include <stdexcept>

namespace engine::template_pack {

namespace {

using template_nodes::ComponentDef;
using template_nodes::FieldDef;
using template_nodes::Node;

// ReadDirectory compares these 25 bytes exactly, so a pack written under another header is refused
// rather than misread. Changing the text along with the layout is what keeps older packs from
// being taken for current ones.
constexpr std::string_view kHeader = "halvane-templates-pack 2\n";
// Containers nested deeper than this in a value, or nodes in a tree, are a damaged pack: the
// loader refuses deeper files long before.
constexpr size_t kMaxNesting = 256;

// Value tags.
enum : uint8_t { kNull, kFalse, kTrue, kInt, kUnsigned, kFloat, kString, kArray, kObject };

void PutU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
// Lowest byte first whatever the host's byte order: 258 is written as 02 01 00 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// The length goes first, in four bytes, so a reader can step over a text without looking at it,
// and the text may hold zero bytes. An empty text takes four bytes, which the minimum sizes given
// to Reader::Count build on.
void PutText(std::string& out, std::string_view text) {
  PutU32(out, static_cast<uint32_t>(text.size()));
  out.append(text);
}
void PutFloat(std::string& out, float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  PutU32(out, bits);
}

// One tag byte, then the payload, recursively. The tag numbers are part of the pack's layout, so
// reordering the enum changes what stored packs mean. Signed, unsigned and floating numbers have
// tags of their own because the JSON type has to come back the same, not just the number: 1 and
// 1.0 stay different kinds for the field checks in ReadNode.
void PutValue(std::string& out, const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return PutU8(out, kNull);
    case Json::value_t::boolean:
      return PutU8(out, v.get<bool>() ? kTrue : kFalse);
    case Json::value_t::number_integer:
      PutU8(out, kInt);
      return PutU64(out, static_cast<uint64_t>(v.get<int64_t>()));
    case Json::value_t::number_unsigned:
      PutU8(out, kUnsigned);
      return PutU64(out, v.get<uint64_t>());
    case Json::value_t::number_float: {
      PutU8(out, kFloat);
      const double d = v.get<double>();
      uint64_t bits = 0;
      // The bit pattern is stored instead of decimal text, so the number comes back exactly,
      // without rounding.
      std::memcpy(&bits, &d, sizeof bits);
      return PutU64(out, bits);
    }
    case Json::value_t::string:
      PutU8(out, kString);
      return PutText(out, v.get_ref<const std::string&>());
    case Json::value_t::array:
      PutU8(out, kArray);
      PutU32(out, static_cast<uint32_t>(v.size()));
      for (const Json& item : v) PutValue(out, item);
      return;
    case Json::value_t::object:
      PutU8(out, kObject);
      PutU32(out, static_cast<uint32_t>(v.size()));
      for (const auto& [key, item] : v.items()) {
        PutText(out, key);
        PutValue(out, item);
      }
      return;
    default:
      // Parsed JSON holds none of the other kinds.
      throw std::invalid_argument("a template value of a kind JSON does not write");
  }
}

// Writes a node and then its children depth first. Of each component the type name, the enabled
// byte and the named values go out; make and the field's setter are functions of the running
// program and are left for ReadNode to find again.
void PutNode(std::string& out, const Node& node) {
  PutText(out, node.name);
  PutText(out, node.templatePath);
  // The flags say which optional parts follow, so absent ones take no room. A node with a layer
  // and a position that is active and has no tag gets 1 + 4 + 8 = 13, followed by four bytes of
  // layer and twelve of position.
  const uint8_t flags = (node.layer ? 1 : 0) | (node.tag ? 2 : 0) | (node.active ? 4 : 0) |
                        (node.position ? 8 : 0) | (node.rotation ? 16 : 0) | (node.scale ? 32 : 0);
  PutU8(out, flags);
  if (node.layer) PutU32(out, static_cast<uint32_t>(*node.layer));
  if (node.tag) PutText(out, *node.tag);
  // Position, rotation, scale is the order ReadNode expects; the three flags tell which are there
  // but not in what order they come.
  for (const auto* v : {&node.position, &node.rotation, &node.scale}) {
    if (!*v) continue;
    PutFloat(out, (*v)->x);
    PutFloat(out, (*v)->y);
    PutFloat(out, (*v)->z);
  }
  PutU32(out, static_cast<uint32_t>(node.components.size()));
  for (const ComponentDef& comp : node.components) {
    PutText(out, comp.type);
    PutU8(out, comp.enabled ? 1 : 0);
    PutU32(out, static_cast<uint32_t>(comp.fields.size()));
    for (const FieldDef& f : comp.fields) {
      PutText(out, f.name);
      PutValue(out, f.value);
    }
  }
  PutU32(out, static_cast<uint32_t>(node.children.size()));
  for (const Node& child : node.children) PutNode(out, child);
}

// Reads what the writers above wrote; every read checks that its bytes are there and throws
// std::runtime_error naming the byte (counted from the start of the pack) where it failed.
class Reader {
 public:
  // base is where bytes starts within the pack; it affects just the positions reported, not what
  // is read. The reader keeps a view, so the buffer has to outlive it and the views Text and Take
  // return.
  Reader(std::string_view bytes, uint64_t base) : bytes_(bytes), base_(base) {}

  uint8_t U8() { return static_cast<uint8_t>(Take(1, "a byte")[0]); }
  // Little-endian numbers, copied whole where the host's are laid out so (the boot reads some
  // hundred thousand of them; byte by byte they were a tenth of typing a tree).
  uint32_t U32() { return Number<uint32_t>(); }
  uint64_t U64() { return Number<uint64_t>(); }
  float Float() {
    const uint32_t bits = U32();
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  template <typename T>
  T Number() {
    const std::string_view b = Take(sizeof(T), "a number");
    T v = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, b.data(), sizeof v);
    } else {
      // On a big-endian host the bytes are joined from the last, most significant one down, giving
      // the same number as the copy above.
      for (size_t i = sizeof(T); i-- > 0;) v = static_cast<T>(v << 8 | static_cast<uint8_t>(b[i]));
    }
    return v;
  }
  std::string_view Text() { return Take(U32(), "a text"); }
  std::string_view Take(uint64_t n, const char* what) {
    // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + n could with a huge
    // n. Nothing is consumed on failure: a text whose length stands at byte 100 and runs past the
    // end is reported at byte 104, just after its length.
    if (n > bytes_.size() - at_) Fail(std::string("cut short in ") + what);
    const std::string_view part = bytes_.substr(at_, n);
    at_ += n;
    return part;
  }
  // A count of items each at least minBytes long, checked against what is left.
  uint32_t Count(size_t minBytes) {
    // Callers reserve or resize by this count, so an absurd one has to fail before memory is asked
    // for. The product is taken in 64 bits: a count of 10 with minBytes 5 needs 50 bytes and fails
    // with 49 left.
    const uint32_t n = U32();
    if (static_cast<uint64_t>(n) * minBytes > bytes_.size() - at_) Fail("a count past the end");
    return n;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }
  uint64_t Position() const { return base_ + at_; }
  [[noreturn]] void Fail(const std::string& why) const {
    throw std::runtime_error("at byte " + std::to_string(base_ + at_) + ": " + why);
  }

  // Rebuilds what PutValue wrote. The outermost value is at depth 0, and the depth check bounds
  // the recursion, so damaged bytes cannot drive it arbitrarily deep.
  Json Value(size_t depth = 0) {
    if (depth > kMaxNesting) Fail("values nested too deep");
    switch (const uint8_t tag = U8()) {
      case kNull:
        return Json(nullptr);
      case kFalse:
        return Json(false);
      case kTrue:
        return Json(true);
      case kInt:
        return Json(static_cast<int64_t>(U64()));
      case kUnsigned:
        return Json(U64());
      case kFloat: {
        const uint64_t bits = U64();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return Json(d);
      }
      case kString:
        return Json(std::string(Text()));
      case kArray: {
        Json array(Json::value_t::array);
        Json::array_t& items = array.get_ref<Json::array_t&>();
        const uint32_t n = Count(1);
        items.reserve(n);
        for (uint32_t i = 0; i < n; ++i) items.push_back(Value(depth + 1));
        return array;
      }
      case kObject: {
        Json object(Json::value_t::object);
        Json::object_t& members = object.get_ref<Json::object_t&>();
        // A member takes at least five bytes: four for the key's length and one for the value's
        // tag.
        const uint32_t n = Count(5);
        members.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
          // The key is read in a statement of its own because the order in which a call's
          // arguments are evaluated is not fixed, and the key's bytes come before the value's.
          std::string key(Text());
          // Appending keeps the written order and skips the search for an equal key that the
          // ordered map's emplace makes; PutValue took the members from an object, where keys are
          // already distinct.
          members.emplace_back(std::move(key), Value(depth + 1));
        }
        return object;
      }
      default:
        Fail("an unknown value tag " + std::to_string(tag));
    }
  }

 private:
  std::string_view bytes_;
  uint64_t base_;
  uint64_t at_ = 0;
};

// A node tree, typed against the component types registered now. False (why says so) when the
// program does not take a type, field or value the pack holds; a damaged tree throws.
bool ReadNode(Reader& in, Node& node, size_t depth, std::string& why) {
  // Parts are read in PutNode's order. A false return stops in the middle of the tree, leaving the
  // node partly filled and the reader short of its end, so neither is of use afterwards.
  if (depth > kMaxNesting) in.Fail("nodes nested too deep");
  node.name = in.Text();
  node.templatePath = in.Text();
  const uint8_t flags = in.U8();
  // Six flags are defined, 1 to 32, adding up to 63. A higher bit would announce data this reader
  // does not know how to step over, so it is refused at once.
  if (flags & ~uint8_t(63)) in.Fail("unknown node flags");
  if (flags & 1) node.layer = static_cast<int32_t>(in.U32());
  if (flags & 2) node.tag = std::string(in.Text());
  node.active = flags & 4;
  for (auto [bit, v] :
       {std::pair{8, &node.position}, std::pair{16, &node.rotation}, std::pair{32, &node.scale}}) {
    if (!(flags & bit)) continue;
    base::Vector3 read;
    read.x = in.Float();
    read.y = in.Float();
    read.z = in.Float();
    *v = read;
  }
  // The smallest component is nine bytes: an empty type name's length (4), the enabled byte (1)
  // and a field count (4).
  const uint32_t components = in.Count(9);
  node.components.reserve(components);
  for (uint32_t c = 0; c < components; ++c) {
    ComponentDef def;
    def.type = in.Text();
    const ComponentTypes::Type* maker = ComponentTypes::Global().Find(def.type);
    if (!maker) {
      why = "no component type " + def.type;
      return false;
    }
    def.make = maker->make;
    def.enabled = in.U8() != 0;
    const uint32_t fields = in.Count(5);
    def.fields.reserve(fields);
    for (uint32_t f = 0; f < fields; ++f) {
      std::string name(in.Text());
      // The value is read before the field is looked up, because its bytes have to be consumed to
      // reach the next field.
      Json value = in.Value();
      const auto it = maker->fields.find(name);
      // The same checks the JSON's read makes, so that a type changed since the build is refused
      // here as its file's JSON would be.
      if (it == maker->fields.end() || !FieldValueFits(it->second.kind, value) ||
          (it->second.check && !it->second.check(value))) {
        why = "the field " + def.type + "." + name + " is not what the program takes";
        return false;
      }
      def.fields.push_back(FieldDef{std::move(name), it->second, std::move(value)});
    }
    node.components.push_back(std::move(def));
  }
  const uint32_t children = in.Count(13);
  // The children are created first and decoded in place. The vector does not grow during the loop,
  // so the references stay valid through the recursion.
  node.children.resize(children);
  for (Node& child : node.children)
    if (!ReadNode(in, child, depth + 1, why)) return false;
  return true;
}

// Fills the whole span or returns false. pread may deliver fewer bytes than asked, hence the loop;
// 0 means the file ended early and is a failure like -1. An empty span succeeds without a read.
bool ReadAt(int fd, uint64_t offset, std::span<char> bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n =
        ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The open pack, closed on every way out.
struct OpenFile {
  // A failed open does not throw but leaves fd negative, which callers test before reading.
  explicit OpenFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  // A copy would close the same descriptor twice, the second time perhaps one since reused for
  // another file.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd;
};

}  // namespace

// Hashes eight bytes at a time, then the rest. The results are stored in packs, so altering any
// step makes existing packs fail their checks.
uint64_t TextHash(std::string_view text) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  // The length is part of the seed because the zero-filled last word cannot show it: "a" and "a"
  // followed by a zero byte give the same word and differ just in size.
  uint64_t hash = 0xC2B2AE3D27D4EB4Full ^ (text.size() * kMul);
  auto mix = [&](uint64_t word) {
    hash ^= word * 0xFF51AFD7ED558CCDull;
    hash = ((hash << 29) | (hash >> 35)) * kMul;
  };
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    mix(word);
  }
  // With 11 bytes the loop takes 8 and the last 3 land here in a word otherwise zero. A length
  // divisible by 8, zero included, skips this.
  if (at < text.size()) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + at, text.size() - at);
    mix(word ^ 0x80);
  }
  hash ^= hash >> 31;
  hash *= 0xD6E8FEB86659FD93ull;
  hash ^= hash >> 32;
  return hash;
}

std::string EncodeNode(const Node& node) {
  std::string out;
  PutNode(out, node);
  return out;
}

std::string EncodeValue(const Json& value) {
  std::string out;
  PutValue(out, value);
  return out;
}

// The merged and node pointers of each template are dereferenced here, so they must be set and
// stay valid for the whole call.
std::string Write(const std::vector<FileToPack>& files) {
  std::vector<std::string> sections;
  for (const FileToPack& file : files) {
    std::string& section = sections.emplace_back();
    PutU32(section, static_cast<uint32_t>(file.templates.size()));
    for (const FileToPack::Template& t : file.templates) {
      PutText(section, t.path);
      // The merged value is encoded on its own first, since its length has to precede it.
      // ReadSection can then pass over it, and over the node tree, without decoding either.
      std::string merged;
      PutValue(merged, *t.merged);
      PutText(section, merged);
      PutText(section, EncodeNode(*t.node));
    }
  }
  // The directory's size does not depend on the offsets it holds (fixed-width numbers), so it is
  // written once to learn where the sections start, then again with their offsets.
  const auto directory = [&](uint64_t firstSection) {
    std::string out;
    PutU32(out, static_cast<uint32_t>(files.size()));
    // Sections lie one after another in the order of files: with the first at 1000 and sizes of
    // 300 and 200, the offsets are 1000 and 1300.
    uint64_t offset = firstSection;
    for (size_t i = 0; i < files.size(); ++i) {
      const FileToPack& file = files[i];
      PutText(out, file.name);
      PutU64(out, file.size);
      PutU64(out, file.hash);
      PutU32(out, static_cast<uint32_t>(file.uses.size()));
      for (const std::string& use : file.uses) PutText(out, use);
      PutU64(out, offset);
      PutU64(out, sections[i].size());
      PutU64(out, TextHash(sections[i]));
      offset += sections[i].size();
    }
    return out;
  };
  // The sections follow the header, the directory's length (8), the directory and its hash (8). A
  // directory of 100 bytes puts the first section at 25 + 8 + 100 + 8 = 141.
  const uint64_t start = kHeader.size() + 8 + directory(0).size() + 8;
  const std::string dir = directory(start);
  std::string pack(kHeader);
  PutU64(pack, dir.size());
  pack += dir;
  PutU64(pack, TextHash(dir));
  for (const std::string& section : sections) pack += section;
  return pack;
}

// Returns null with error set on refusal. No section is read here, only its range checked against
// the pack's size; its content is verified when ReadSection fetches it.
std::shared_ptr<const Directory> ReadDirectory(const std::string& packPath, std::string& error) {
  const auto refuse = [&](const std::string& why) {
    error = "the template pack " + packPath + " " + why;
    return nullptr;
  };
  OpenFile file(packPath);
  struct stat st {};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0) return refuse("cannot be opened");
  const uint64_t packSize = static_cast<uint64_t>(st.st_size);
  std::string head(kHeader.size() + 8, '\0');
  if (packSize < head.size() || !ReadAt(file.fd, 0, head)) return refuse("is cut short in its header");
  if (std::string_view(head).substr(0, kHeader.size()) != kHeader) return refuse("is not a template pack");
  try {
    Reader lengthReader(std::string_view(head).substr(kHeader.size()), kHeader.size());
    const uint64_t dirSize = lengthReader.U64();
    // The first test keeps the second subtraction from wrapping, and together they leave room for
    // the 8-byte hash. They also bound the allocation below by the pack's real size.
    if (dirSize > packSize - head.size() || packSize - head.size() - dirSize < 8)
      return refuse("is cut short in its directory");
    std::string dir(dirSize + 8, '\0');
    if (!ReadAt(file.fd, head.size(), dir)) return refuse("cannot be read");
    Reader hashReader(std::string_view(dir).substr(dirSize), head.size() + dirSize);
    // The hash is compared before anything is parsed, so accidental damage is reported as such
    // instead of as some odd count or name.
    if (hashReader.U64() != TextHash(std::string_view(dir).substr(0, dirSize)))
      return refuse("is damaged in its directory");
    auto out = std::make_shared<Directory>();
    out->packPath = packPath;
    Reader in(std::string_view(dir).substr(0, dirSize), head.size());
    // The smallest entry has a name length (4), the file's size and hash (16), a count of uses
    // (4), and the section's offset, length and hash (24).
    const uint32_t count = in.Count(4 + 16 + 4 + 24);
    for (uint32_t i = 0; i < count; ++i) {
      std::string name(in.Text());
      PackedFile packed;
      packed.size = in.U64();
      packed.hash = in.U64();
      const uint32_t uses = in.Count(4);
      for (uint32_t u = 0; u < uses; ++u) packed.uses.emplace_back(in.Text());
      packed.offset = in.U64();
      packed.length = in.U64();
      packed.sectionHash = in.U64();
      // Written as a subtraction because offset + length could wrap around and seem to fit.
      if (packed.offset > packSize || packed.length > packSize - packed.offset)
        in.Fail("a section past the pack's end");
      if (!out->files.emplace(std::move(name), std::move(packed)).second) in.Fail("a file named twice");
    }
    if (!in.AtEnd()) in.Fail("bytes after the directory's last file");
    return out;
  } catch (const std::runtime_error& e) {
    return refuse(std::string("is damaged ") + e.what());
  }
}

// On success bytes owns the section that the texts were cut from, so it has to be kept as long as
// anything still points into it. On failure bytes is unchanged, but templates may already hold
// part of the section.
bool ReadSection(const Directory& pack, const std::string& name, std::shared_ptr<const char[]>& bytes,
                 std::vector<PackedTemplate>& templates, std::string& error) {
  const auto refuse = [&](const std::string& why) {
    error = "the template pack " + pack.packPath + " for " + name + ": " + why;
    return false;
  };
  const auto it = pack.files.find(name);
  if (it == pack.files.end()) return refuse("not in the pack");
  const PackedFile& packed = it->second;
  // Not cleared: a boot reads half a megabyte of sections, and the read writes every byte.
  std::shared_ptr<char[]> section = std::make_shared_for_overwrite<char[]>(packed.length);
  const std::string_view text(section.get(), packed.length);
  {
    // The pack is opened again by its path, so it may have been replaced since the directory was
    // read; the section's hash, taken from that directory, then no longer matches and the read is
    // refused.
    OpenFile file(pack.packPath);
    if (file.fd < 0 || !ReadAt(file.fd, packed.offset, std::span(section.get(), packed.length)))
      return refuse("cannot be read");
  }
  if (TextHash(text) != packed.sectionHash) return refuse("its section is damaged");
  templates.clear();
  try {
    Reader in(text, packed.offset);
    const uint32_t count = in.Count(4 + 4 + 4);
    templates.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      PackedTemplate& t = templates.emplace_back();
      t.path = in.Text();
      t.merged = in.Text();
      t.node = in.Text();
      // The reader now stands just past the node's text, so its size is taken off to get its
      // start: ending at 700 with 80 bytes gives 620. Passed to DecodeNode as at, it makes faults
      // name bytes of the pack.
      t.nodeAt = in.Position() - t.node.size();
    }
    if (!in.AtEnd()) in.Fail("bytes after the section's last template");
  } catch (const std::runtime_error& e) {
    return refuse(std::string("damaged ") + e.what());
  }
  bytes = std::move(section);
  return true;
}

// False covers both a tree the program's types do not take and damaged bytes; the latter's message
// starts with "damaged". Pass a fresh node, since components are appended and absent optional
// parts are left as they were.
bool DecodeNode(std::string_view bytes, uint64_t at, Node& node, std::string& why) {
  try {
    Reader in(bytes, at);
    if (!ReadNode(in, node, 0, why)) return false;
    if (!in.AtEnd()) in.Fail("bytes after the node tree");
    return true;
  } catch (const std::runtime_error& e) {
    why = std::string("damaged ") + e.what();
    return false;
  }
}

// Unlike DecodeNode this lets the reader's std::runtime_error reach the caller, and the byte it
// names is counted from the start of the value.
Json DecodeValue(std::string_view bytes) {
  Reader in(bytes, 0);
  Json value = in.Value();
  if (!in.AtEnd()) in.Fail("bytes after the value");
  return value;
}

}  // namespace engine::template_pack
