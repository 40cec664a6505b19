// The profile-string calls over our INI reader: values found within their
// own section, cut to the buffer, and the section list cut to whole names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/IniReader.h"
#include "platform/win32/ProfileString.h"
#include "tests/platform/win32/HostileFiles.h"

namespace {

std::string WriteIni(const std::string& name, const std::string& text) {
  const char* out = std::getenv("VIREO_TEST_OUTPUT");
  const std::string path = std::string(out ? out : "/tmp") + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string Get(const std::string& file, const char* section, const char* key, const char* def = "dflt",
                DWORD size = 256, DWORD* result = nullptr) {
  std::string buffer(size, '#');
  const DWORD n = GetPrivateProfileStringA(section, key, def, buffer.data(), size, file.c_str());
  if (result) *result = n;
  return buffer.substr(0, buffer.find('\0'));
}

TEST(ProfileString, KeysAreLookedUpWithinTheirSection) {
  const std::string file = WriteIni("values.ini",
                                    "top=ignored\r\n"
                                    "[First]\r\n"
                                    "  Voices =  voices/ \r\n"
                                    "; Met=commented\r\n"
                                    "Empty=\r\n"
                                    "Quoted=\" spaced \"\r\n"
                                    "Twice=one\r\n"
                                    "twice=two\r\n"
                                    "no equals sign\r\n"
                                    "[ Second ]\n"
                                    "Met=properties\\META\n"
                                    "[first]\n"
                                    "Late=joins the first section\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  // clang-format off
  const Case cases[] = {
      {"First", "Voices", "voices/"},       // blanks around key and value dropped
      {"FIRST", "voices", "voices/"},       // names ignore letter case
      {"First", "Empty", ""},               // present but empty: not the default
      {"First", "Quoted", " spaced "},      // one pair of quotes taken off
      {"First", "Twice", "one"},            // the first of a repeated key
      {"First", "Met", "dflt"},             // a comment line holds nothing
      {"First", "top", "dflt"},             // lines before any section hold nothing
      {"First", "Late", "joins the first section"},
      {"Second", "Met", "properties\\META"},
      {"Second", "Voices", "dflt"},         // keys do not leak between sections
      {"Third", "Met", "dflt"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Get(file, c.section, c.key), c.expected) << c.section << "/" << c.key;
  EXPECT_EQ(Get(file, "First", "Met", nullptr), "");
  EXPECT_EQ(Get("/no/such/file.ini", "First", "Voices"), "dflt");
}

TEST(ProfileString, ValuesAreCutToTheBuffer) {
  const std::string file = WriteIni("long.ini", "[S]\nlong=" + std::string(300, 'v') + "\n");
  DWORD n = 0;
  EXPECT_EQ(Get(file, "S", "long", "", 256, &n), std::string(255, 'v'));
  EXPECT_EQ(n, 255u);
  EXPECT_EQ(Get(file, "S", "long", "", 4, &n), "vvv");
  EXPECT_EQ(Get(file, "S", "missing", "a default", 4, &n), "a d");
  char none[1] = {'x'};
  EXPECT_EQ(GetPrivateProfileStringA("S", "long", "", none, 0, file.c_str()), 0u);
  EXPECT_EQ(none[0], 'x');
}

TEST(ProfileString, SectionListKeepsFileOrderAndWholeNamesThatFit) {
  std::vector<char> buffer(2048, '#');
  const std::string file = WriteIni("order.ini", "[Zeta]\n[alpha]\nk=v\n[Mid]\n[ALPHA]\n");
  DWORD n = GetPrivateProfileSectionNamesA(buffer.data(), 2048, file.c_str());
  EXPECT_EQ(std::string(buffer.data(), n + 1), std::string("Zeta\0alpha\0Mid\0\0", 16));
  EXPECT_EQ(n, 15u);

  const std::string empty = WriteIni("empty.ini", "");
  n = GetPrivateProfileSectionNamesA(buffer.data(), 2048, empty.c_str());
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '\0');

  // 300 names of 8 characters need 2,701 bytes: 227 whole ones fit in 2,048
  // with the closing NUL, and the list still ends with two NULs.
  std::string text;
  for (int i = 0; i < 300; ++i) text += "[Sect" + std::to_string(1000 + i) + "]\n";
  const std::string many = WriteIni("many.ini", text);
  std::fill(buffer.begin(), buffer.end(), '#');
  n = GetPrivateProfileSectionNamesA(buffer.data(), 2048, many.c_str());
  EXPECT_EQ(n, 2046u);
  EXPECT_EQ(buffer[227 * 9], '\0');
  EXPECT_EQ(buffer[227 * 9 - 1], '\0');
  EXPECT_EQ(std::string(buffer.data() + 226 * 9), "Sect1226");
}

TEST(ProfileString, NullNamesListSectionsOrKeys) {
  const std::string file = WriteIni("lists.ini", "[A]\nx=1\nY=2\nx=3\n[B]\n");
  std::vector<char> buffer(64, '#');
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer.data(), 64, file.c_str());
  EXPECT_EQ(std::string(buffer.data(), n + 1), std::string("A\0B\0\0", 5));
  n = GetPrivateProfileStringA("a", nullptr, "", buffer.data(), 64, file.c_str());
  EXPECT_EQ(std::string(buffer.data(), n + 1), std::string("x\0Y\0\0", 5));
}

// Only a regular file of at most the reader's cap is a settings file: a
// FIFO gives the default at once instead of waiting for a writer, and a
// huge (sparse) file is not read at all.
TEST(ProfileString, FifosFoldersAndOversizedFilesGiveTheDefault) {
  const std::string head = "[S]\nMet=found\n";
  const std::string fits = WriteIni("fits.ini", head);
  ASSERT_TRUE(hostile_files::MakeSparseFile(fits, head, win32::IniReader::kMaxFileBytes));
  EXPECT_EQ(Get(fits, "S", "Met"), "found");
  const std::string over = WriteIni("over.ini", head);
  for (std::uint64_t size : {std::uint64_t{win32::IniReader::kMaxFileBytes} + 1, std::uint64_t{3} << 30}) {
    ASSERT_TRUE(hostile_files::MakeSparseFile(over, head, size));
    EXPECT_EQ(Get(over, "S", "Met"), "dflt") << size;
    std::vector<char> buffer(64, '#');
    EXPECT_EQ(GetPrivateProfileSectionNamesA(buffer.data(), 64, over.c_str()), 0u);
  }
  const std::string folder = WriteIni("folder.ini", "") + ".d";
  std::filesystem::create_directories(folder);
  EXPECT_EQ(Get(folder, "S", "Met"), "dflt");
  const std::string fifo = WriteIni("fifo.ini", "") + ".fifo";
  EXPECT_TRUE(hostile_files::ReturnsOnAFifo(fifo, [&] { EXPECT_EQ(Get(fifo, "S", "Met"), "dflt"); }));
  EXPECT_TRUE(hostile_files::ReturnsOnAFifo(fifo, [&] {
    std::vector<char> buffer(64, '#');
    EXPECT_EQ(GetPrivateProfileSectionNamesA(buffer.data(), 64, fifo.c_str()), 0u);
  }));
}

// A single lookup reads the bytes without parsing the whole file; it must
// give what the parsed form gives for every name, odd bytes included.
TEST(IniReader, OneLookupAgreesWithTheParsedFile) {
  const char odd[] = "top=x\n[unclosed\n=novalue\n[\x00]\nk\x00=v\n[]\nkey=\"'\n[A]\nk=1\nK=2\n[ a ]\nj=3\nk=4\n"
                     "; [B]\n[B]\n  k = ' q ' \r\n[b]\nk=late\nm\n";
  const std::string text(odd, sizeof odd - 1);
  win32::IniReader reader;
  reader.Parse(text.data(), text.size());
  const char* names[] = {"", "unclosed", "A", "a", "B", "b", "top", "k", "K", "j", "m", "key", "C"};
  for (const char* section : names) {
    for (const char* key : names) {
      std::string parsed = "none", scanned = "none";
      const bool inParsed = reader.Find(section, key, &parsed);
      EXPECT_EQ(win32::IniReader::FindInBytes(text.data(), text.size(), section, key, &scanned), inParsed)
          << section << "/" << key;
      EXPECT_EQ(scanned, parsed) << section << "/" << key;
    }
  }
}

TEST(IniReader, OddBytesParseWithoutFault) {
  win32::IniReader reader;
  const char bytes[] = "[unclosed\n=novalue\n[\x00]\nk\x00=v\n[]\nkey=\"'\n";
  const std::string text(bytes, sizeof bytes - 1);
  reader.Parse(text.data(), text.size());
  std::string value;
  EXPECT_TRUE(reader.Find("unclosed", "", &value));
  EXPECT_EQ(value, "novalue");
  EXPECT_TRUE(reader.Find("", "key", &value));
  EXPECT_EQ(value, "\"'");
}

}  // namespace
