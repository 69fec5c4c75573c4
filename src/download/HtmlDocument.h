#pragma once
// A parsed HTML page as the hidden browser of the analysis sees it: its links with their
// visible texts, its form fields (whose values can be set, as a user would type them), the
// forms a click submits, and the body's source text.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

namespace quavix::download {

struct HtmlLink {
    QString Href; // absolute, resolved against the page's address
    QString Text; // the visible text, white space as written
};

struct HtmlField {
    QString Tag;   // "input" or "textarea"
    QString Type;  // input type, lower-case ("text" when missing); "textarea"
    QString Name;
    QString Value;
    int Form = -1; // index into the page's forms, -1 outside any form
};

struct HtmlForm {
    QString Action; // absolute
    QByteArray Method; // "GET" or "POST"
};

struct FormSubmission {
    QString Url;
    QByteArray Method;
    QByteArray Body; // url-encoded fields (POST)
};

class HtmlDocument {
public:
    HtmlDocument() = default;
    HtmlDocument(const QByteArray& html, const QUrl& address);

    const QUrl& Address() const { return m_address; }
    const std::vector<HtmlLink>& Links() const { return m_links; }
    std::vector<HtmlField>& Fields() { return m_fields; }
    const std::vector<HtmlField>& Fields() const { return m_fields; }
    const std::vector<HtmlForm>& Forms() const { return m_forms; }
    // The page source from the body's start tag on (the whole text when there is none).
    const QString& BodyHtml() const { return m_body; }
    bool IsHtml() const { return m_isHtml; }

    // Sets every INPUT of type "text"; answers how many.
    int SetTextInputs(const QString& value);
    int SetTextareas(const QString& value);
    // What clicking the first INPUT of the type does: the submission of its form, or none
    // (no such input, or it sits outside a form).
    bool Click(const QString& inputType, FormSubmission& submission) const;

private:
    QUrl m_address;
    std::vector<HtmlLink> m_links;
    std::vector<HtmlField> m_fields;
    std::vector<HtmlForm> m_forms;
    QString m_body;
    bool m_isHtml = false;
};

} // namespace quavix::download
