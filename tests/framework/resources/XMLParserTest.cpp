#include <chrono>

#include "framework/base/StringHelpers.h"
#include "framework/resources/XMLParser.h"
#include "tests/framework/resources/TestFolder.h"

namespace {

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) {
    if (c >= 0x20 && c < 0x80)
      s += static_cast<char>(c);
    else
      s += "\\u" + std::to_string(static_cast<unsigned>(c));
  }
  return s;
}

class XMLTest : public TestFolder {
 protected:
  // Every item in a compact form: S:name{k=v,...} E:name T:text I:target|rest;
  // an error ends the list as !text@line.
  std::string Items(const std::string& bytes) {
    WriteText("t.xml", bytes);
    Vireo::XMLParser p;
    EXPECT_TRUE(p.OpenFile("t.xml"));
    std::string out;
    Vireo::XMLItem item;
    while (p.NextItem(&item)) {
      if (!out.empty()) out += ' ';
      switch (item.type) {
        case Vireo::XMLITEM_START: {
          out += "S:" + Narrow(item.value);
          if (!item.attributeOrder.empty()) {
            out += '{';
            for (size_t i = 0; i < item.attributeOrder.size(); ++i)
              out += (i ? "," : "") + Narrow(item.attributeOrder[i]) + "=" +
                     Narrow(item.attributes[item.attributeOrder[i]]);
            out += '}';
          }
          break;
        }
        case Vireo::XMLITEM_END: out += "E:" + Narrow(item.value); break;
        case Vireo::XMLITEM_TEXT: out += "T:" + Narrow(item.value); break;
        case Vireo::XMLITEM_INSTRUCTION: out += "I:" + Narrow(item.value) + "|" + Narrow(item.instruction); break;
        default: out += "?"; break;
      }
    }
    if (p.HasFailed())
      out += (out.empty() ? "!" : " !") + Narrow(p.GetErrorText()) + "@" + std::to_string(p.GetCurrentLineNum());
    return out;
  }
};

TEST_F(XMLTest, ItemsAndErrorTexts) {
  struct Case {
    const char* xml;
    const char* items;
  } cases[] = {
      {"", ""},
      {"  \n <!-- a comment -->\n\t", ""},
      {"<Image id=\"A\" path=\"b\"/>", "S:Image{id=A,path=b} E:Image"},
      {"<Image id=\"A\" path=\"b\" />", "S:Image{id=A,path=b} E:Image"},
      {"<Image path=\"dir/\"><Image path=dir/>", "S:Image{path=dir} E:Image S:Image{path=dir} E:Image"},
      {"<X a/>", "S:X{a/=}"},
      {"<X/>", "S:X E:X"},
      {"<!--x>y-->", "S:!--x !Unexpected '>'@1"},
      {"<!-- x -- y --><A></A>", "S:A E:A"},
      {"\n\n</A>", "!Unexpected End@3"},
      {"<A>\n</B>", "S:A !End 'B' Doesn't Match Start 'A'@2"},
      {"a <b>", "T:a S:b"},
      {"  two   words\n here <b>", "T:two words here S:b"},
      {"a > b", "!Unexpected '>'@1"},
      {"x \"<q> y\" z<b>", "T:x \"<q> y\" z S:b"},
      {"<A v=\"&lt;&amp;&zz;\">&gt;&apos;&quot;&nbsp;&cr;&x</A>", "S:A{v=<&&} T:>'\" \\u10&x E:A"},
      {"<A>\x01</A>", "S:A !Illegal Character@1"},
      {"<A v=\"\x01\"/>", "S:A{v=\\u1} E:A"},
      {"<A a = \"1\" b=2 c d=\"x y\" a='3'>", "S:A{a='3',b=2,c=,d=x y,a='3'}"},
      {"<A a=\"\" b=1>", "S:A{a=,b=1}"},
      {"<?xml version=\"1.0\"?><R/>", "I:xml| version=\"1.0\" S:R E:R"},
      {"<A><B></B></A>", "S:A S:B E:B E:A"},
      {"<A", "!Unexpected End of File@1"},
      {"<A <B>", "!Unexpected '<'@1"},
      {"<A>\n\n<B/>\n", "S:A S:B E:B"},
  };
  for (const Case& c : cases) EXPECT_EQ(Items(c.xml), c.items) << c.xml;
}

TEST_F(XMLTest, DepthFollowsTheOpenElements) {
  WriteText("s.xml", "<ResourceManifest><Resources id=\"x\"><Image/></Resources></ResourceManifest>");
  Vireo::XMLParser p;
  ASSERT_TRUE(p.OpenFile("s.xml"));
  Vireo::XMLItem item;
  std::vector<int> depths;
  while (p.NextItem(&item)) depths.push_back(item.depth);
  EXPECT_EQ(depths, (std::vector<int>{0, 1, 2, 3, 2, 1}));
  EXPECT_FALSE(p.HasFailed());
}

// Nesting is bounded, and a parse costs time in step with the file: 300,000
// nested elements are refused at the limit's line long before the end (the
// time is the bounded "no hang" kind, far above what the parse needs).
TEST_F(XMLTest, NestingDeeperThanTheLimitIsRefusedAtItsLine) {
  for (int levels : {Vireo::kXMLMaxDepth, Vireo::kXMLMaxDepth + 1, 300000}) {
    SCOPED_TRACE(levels);
    std::string xml;
    for (int i = 0; i < levels; ++i) xml += "<g>\n";
    for (int i = 0; i < levels; ++i) xml += "</g>";
    WriteText("deep.xml", xml);
    const auto start = std::chrono::steady_clock::now();
    Vireo::XMLParser p;
    ASSERT_TRUE(p.OpenFile("deep.xml"));
    Vireo::XMLItem item;
    while (p.NextItem(&item)) {
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    if (levels <= Vireo::kXMLMaxDepth) {
      EXPECT_FALSE(p.HasFailed()) << Vireo::WStringToString(p.GetErrorText());
    } else {
      EXPECT_TRUE(p.HasFailed());
      EXPECT_EQ(p.GetErrorText(), L"Elements Nested Too Deeply");
      EXPECT_EQ(p.GetCurrentLineNum(), Vireo::kXMLMaxDepth + 1);
    }
  }
}

TEST_F(XMLTest, Encodings) {
  struct Case {
    std::string bytes;
    const char* items;
  } cases[] = {
      {"\xEF\xBB\xBF<A v=\"\xC3\xA9\"/>", "S:A{v=\\u233} E:A"},
      {"<A v=\"\xC3\xA9\"/>", "S:A{v=\\u195\\u169} E:A"},                  // no BOM: one character per byte
      {"\xEF\xBB\xBF<A v=\"\xF0\x9F\x98\x80\"/>", "S:A{v=\\u62976} E:A"},  // low 16 bits of U+1F600
      {"\xEF\xBB\xBF<A \xC0\xAF/>", "!Illegal Character@1"},               // overlong
      {"\xEF\xBB\xBF<A \xE0\x80\xAF/>", "!Illegal Character@1"},
      {"\xEF\xBB\xBF<A \x80/>", "!Illegal Character@1"},
      {"\xEF\xBB\xBF<A \xED\xA0\x80/>", "!Illegal Character@1"},  // a surrogate
      {"\xEF\xBB\xBF<A>\xC3", "S:A !Illegal Character@1"},
      {std::string("\xFF\xFE<\0A\0/\0>\0", 10), "S:A E:A"},
      {std::string("\xFE\xFF\0<\0A\0/\0>", 10), "S:A E:A"},
      {std::string("\xFF\xFE<\0A\0 \0v\0=\0=\xD8\x00\xDE>\0", 18), "S:A{v=\\u62976}"},
      {std::string("\xFF\xFE<\0A\0\x00\xDC", 8), "!Illegal Character@1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Items(c.bytes), c.items);
  }
}

TEST_F(XMLTest, OpenFailureNamesTheFile) {
  Vireo::XMLParser p;
  EXPECT_FALSE(p.OpenFile("nothing.xml"));
  EXPECT_TRUE(p.HasFailed());
  EXPECT_EQ(p.GetErrorText(), L"Unable to open file nothing.xml");
  EXPECT_EQ(p.GetCurrentLineNum(), 0);
  EXPECT_EQ(p.GetFileName(), "");
  Vireo::XMLItem item;
  EXPECT_FALSE(p.NextItem(&item));
}

}  // namespace
