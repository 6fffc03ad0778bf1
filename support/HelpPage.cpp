// The help page: index and body built line by line, then framed as one HTML page.
#include "support/HelpPage.h"

#include <algorithm>
#include <exception>

#include "support/General.h"
#include "support/Language.h"

namespace {

constexpr char kCrLf[] = "\r\n";
constexpr const char* kSchemes[] = {"http://", "https://", "ftp://"};

// Has to run on the raw text, before LinkUrls or Heading put tags around it; run later, it would
// escape those tags too.
std::string EscapeAngles(std::string text) {
  if (TGeneral* general = General()) {
    general->ReplaceText(text, "<", "&lt;");
    general->ReplaceText(text, ">", "&gt;");
  }
  return text;
}

bool SchemeAt(const std::string& line, size_t at) {
  for (const char* scheme : kSchemes) {
    const std::string wanted = scheme;
    // Near the end of the line substr returns fewer characters, which then cannot equal the
    // scheme. at must not lie beyond the line's end, where substr throws.
    if (UpperCaseAscii(line.substr(at, wanted.size())) == UpperCaseAscii(wanted)) return true;
  }
  return false;
}

// The index and the body of the topics after the title line, up to the end of the text.
class TTopicWriter {
 public:
  void Line(const std::string& raw) {
    const std::string line = EscapeAngles(raw);
    blankLines_ = line.empty() ? std::min(blankLines_ + 1, 2) : 0;
    // The first blank line inside a topic still writes a "<br>"; the second closes the topic and
    // writes nothing more. The next non-empty line then becomes a heading. For "A", "x", "", "",
    // "B" the headings are A and B.
    if (inTopic_ && blankLines_ >= 2) EndTopic();
    if (!inTopic_ && !line.empty()) {
      Heading(line);
    } else if (inTopic_) {
      body_ += LinkUrls(line) + "<br>" + kCrLf;
    }
  }
  // Closes a last topic that no two blank lines have ended. It has to be called before Body() is
  // used, or the closing "</p>" is absent.
  void Finish() {
    if (inTopic_) EndTopic();
  }
  const std::string& Index() const { return index_; }
  const std::string& Body() const { return body_; }

 private:
  void Heading(const std::string& line) {
    const std::string n = IntToText(++topics_);
    // The index link and the anchor in the body share the topic's number, so they must be written
    // from the same n. The heading skips LinkUrls because it already stands inside a link here.
    index_ += n + ". <a href=\"#" + n + "\">" + line + "</a><br>" + kCrLf;
    body_ += "<b>" + n + ". <a name=\"" + n + "\">" + line + "</a></b>" + kCrLf + "<p>" + kCrLf;
    inTopic_ = true;
  }
  void EndTopic() {
    body_ += std::string("</p>") + kCrLf + kCrLf;
    inTopic_ = false;
  }

  std::string index_;
  std::string body_;
  int topics_ = 0;
  bool inTopic_ = false;
  int blankLines_ = 2;
};

// title and the topics arrive escaped already; only the translated word "Topics" still needs it
// here.
std::string Page(const std::string& title, const TTopicWriter& topics) {
  const std::string nl = kCrLf;
  return "<html>" + nl + "<head>" + nl + " <title>" + title + "</title>" + nl +
         " <meta name=\"generator\" content=\"quillan - Corvandelworkshop\">" + nl + "</head>" + nl + nl +
         "<body bgcolor=white text=black link=blue alink=red>" + nl + nl +  //
         "<h1>" + title + "</h1>" + nl + nl +                               //
         "<table border=0 width=100%>" + nl + "<td align=left valign=top width=35%>" + nl + nl + "<b>" +
         EscapeAngles(Translate("Topics")) + "</b><br>" + nl + topics.Index() + nl + "</td>" + nl +
         "<td align=left valign=top width=65%>" + nl + nl + topics.Body() + "</td>" + nl + "</table>" + nl + nl +
         "</body>" + nl + "</html>" + nl;
}

}  // namespace

std::string TextToHtml(const std::string& text) {
  try {
    std::string title = "Untitled";
    TTopicWriter topics;
    int position = 1;
    std::string line;
    while (ReadLine(position, text, line)) {
      // Blank lines before the title are skipped. position carries over to the second loop, which
      // therefore starts right after the title line.
      if (line.empty()) continue;
      title = EscapeAngles(line);
      break;
    }
    while (ReadLine(position, text, line)) topics.Line(line);
    topics.Finish();
    return Page(title, topics);
  } catch (const std::exception&) {
    return "";
  }
}

std::string LinkUrls(const std::string& line) {
  std::string result;
  size_t at = 0;
  while (at < line.size()) {
    if (!SchemeAt(line, at)) {
      result += line[at++];
      continue;
    }
    size_t end = line.find_first_of(" \r\n", at);
    if (end == std::string::npos) end = line.size();
    const std::string address = line.substr(at, end - at);
    result += "<a href=\"" + address + "\">" + address + "</a>";
    at = end;
  }
  return result;
}
