/*
 * Builds one text entry for a finished request and hands it to the console. Both forms go through
 * entry(), which joins the status title, the command line and one section: a decoded reply or a
 * described error. The logging methods first ask the console whether their level is written, so an
 * entry that would be dropped is never built. The form builders are static and write nothing, so
 * they can be called alone and in any order.
 */
#include "Zova/api/CURLLog.hpp"

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/api/NUVURLRequestAdditions.hpp"
#include "Zova/foundation/NUVSystem.hpp"

namespace zova {
namespace {

int statusOf(const std::shared_ptr<const platform::HTTPURLResponse>& response) {
    return response ? response->statusCode : 0;
}

// What follows the command line for an output type: nothing, for the one type there is.
std::string_view outputSuffix(int) { return ""; }

// Title, the request as a command line and the output type's suffix, then the section (reply or
// error) with its text.
std::string entry(int status, const std::optional<platform::URLRequest>& request, std::string_view heading,
                  std::string_view text) {
    // A missing request still gives a full entry: the absent-object text stands where the command
    // line would be.
    std::string command = request ? NUVURLRequestAdditions::curl(*request) : NUVSystem::AbsentObjectText;
    std::string out;
    // The extra 160 characters cover the title, the headings and the closing line, so the appends
    // rarely have to grow the string.
    out.reserve(command.size() + text.size() + 160);
    // The title goes by the status alone, not by the form. A reply logged with status 404 reads
    // "HTTP ERROR 404", and a missing response, which statusOf() counts as 0, reads "HTTP ERROR
    // 0".
    out.append("\n**************** HTTP ").append(status >= 200 && status <= 299 ? "SUCCESS" : "ERROR");
    out.append(" ").append(std::to_string(status)).append(" **********************");
    out.append("\n**** REQUEST ****\n").append(command).append(" | ");
    out.append(outputSuffix(CURLLog::sharedInstance().outputType()));
    out.append(heading).append(text).append("\n****************************************************");
    return out;
}

// Raw data as the log shows it: JSON (a bare value allowed), else UTF-8 text; nothing when the
// payload is no data or neither.
std::optional<platform::Value> decodedData(const platform::Value& payload) {
    const platform::Data* data = payload.data();
    // A payload that is already a dictionary, list or text ends here with nothing; replyForm()
    // then uses the payload itself.
    if (!data) return std::nullopt;
    // JSON is tried before text because JSON bytes are also valid text: tried the other way round,
    // no reply would be shown as an object.
    if (auto json = platform::JSON::parse(*data, nullptr, true)) return json;
    if (auto text = platform::Text::fromData(*data)) return platform::Value(std::move(*text));
    return std::nullopt;
}

// Numbers, booleans and raw data are not printed as a reply. A body of 12 decodes to a number,
// fails this test, and replyForm() prints the response's status and headers instead.
bool isPrintedAsReply(const platform::Value& object) {
    return object.isDictionary() || object.isArray() || object.isText();
}

std::optional<platform::URLRequest> requestOf(const std::shared_ptr<platform::URLSessionTask>& task) {
    if (!task) return std::nullopt;
    return task->originalRequest();
}

}  // namespace

CURLLog& CURLLog::sharedInstance() {
    static CURLLog log;
    return log;
}

// Gives the address, the status and one line for each header. A sensitive header keeps its name,
// and only its value is replaced by the mask text.
std::string CURLLog::responseDescription(const platform::HTTPURLResponse& response) {
    std::string headers;
    for (const auto& [name, value] : response.allHeaderFields)
        headers += "\n    \"" + name + "\" = \"" +
                   (NUVURLRequestAdditions::isSensitiveName(name) ? NUVURLRequestAdditions::MaskText : value) + "\";";
    return "<HTTPURLResponse> { URL: " + response.url.absoluteString() + " } { Status Code: " +
           std::to_string(response.statusCode) + ", Headers {" + headers + "\n} }";
}

std::string CURLLog::errorDescription(const platform::Error& error) {
    return "Error Domain=" + error.domain + " Code=" + std::to_string(error.code) + " \"" +
           error.localizedDescription() + "\" UserInfo=" +
           NUVURLRequestAdditions::describeMasked(error.userInfo);
}

std::string CURLLog::replyForm(const std::optional<platform::URLRequest>& request,
                               const std::shared_ptr<const platform::HTTPURLResponse>& response,
                               const std::optional<platform::Value>& payload) {
    // Stays empty when there is neither a printable value nor a response; the entry then ends with
    // an empty section.
    std::string reply;
    std::optional<platform::Value> decoded = payload ? decodedData(*payload) : std::nullopt;
    // Points into either decoded or the caller's payload, so both must outlive its use below. The
    // decoded form wins; data that could not be decoded falls back to the raw payload, which the
    // next test rejects.
    const platform::Value* object = decoded ? &*decoded : payload ? &*payload : nullptr;
    if (object && isPrintedAsReply(*object))
        reply = NUVURLRequestAdditions::describeMasked(*object);
    else if (response)
        reply = responseDescription(*response);
    return entry(statusOf(response), request, "\n**** RESPONSE ****\n", reply);
}

std::string CURLLog::errorForm(const std::optional<platform::URLRequest>& request,
                               const std::shared_ptr<const platform::HTTPURLResponse>& response,
                               const std::optional<platform::Error>& error) {
    return entry(statusOf(response), request, "\n**** ERROR ****\n",
                 error ? errorDescription(*error) : NUVSystem::AbsentObjectText);
}

void CURLLog::logCURLForTask(const std::shared_ptr<platform::URLSessionTask>& task,
                             const std::optional<platform::Value>& payload) {
    // The check comes before the argument of write() is built, since decoding and masking a large
    // reply is the costly part.
    if (!NUVConsole::isEnabled(NUVConsole::Level::Info)) return;
    NUVConsole::write(NUVConsole::Level::Info,
                      replyForm(requestOf(task), task ? task->response() : nullptr, payload));
}

void CURLLog::logCURLForTask(const std::shared_ptr<platform::URLSessionTask>& task, const platform::Error& error) {
    if (!NUVConsole::isEnabled(NUVConsole::Level::Error)) return;
    NUVConsole::write(NUVConsole::Level::Error, errorForm(requestOf(task), task ? task->response() : nullptr, error));
}

void CURLLog::logCURLForTask(const std::shared_ptr<platform::URLSessionTask>&) {}

// Takes the request and response directly, for a caller that has no task object. The status comes
// from the response, and a missing error is printed as the absent-object text.
void CURLLog::logCURLRequest(const std::optional<platform::URLRequest>& request,
                             const std::shared_ptr<const platform::HTTPURLResponse>& response,
                             const std::optional<platform::Error>& error) {
    if (!NUVConsole::isEnabled(NUVConsole::Level::Error)) return;
    NUVConsole::write(NUVConsole::Level::Error, errorForm(request, response, error));
}

}  // namespace zova
