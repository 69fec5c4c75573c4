/*
 * Parses HTML with gumbo and walks the tree once. The walk collects resolved links with their
 * text, input and textarea fields tagged with the index of their enclosing form, and the forms'
 * absolute actions and methods. The source from the body tag on is kept as text. SetTextInputs and
 * SetTextareas change field values in place, and Click later encodes one form's fields into a GET
 * query or a POST body. IsHtml comes from a cheap tag sniff of the first 4096 bytes, independent
 * of the parse.
 */
#include "download/HtmlDocument.h"

#include <gumbo.h>

namespace quavix::download {

namespace {

QString Attr(const GumboElement& e, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&e.attributes, name);
    return a ? QString::fromUtf8(a->value) : QString();
}

// Recurses through child elements, appending text and whitespace nodes in document order; comments
// and other node kinds add nothing.
void AppendText(const GumboNode* node, QString& out) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
        out += QString::fromUtf8(node->v.text.text);
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT)
        return;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        AppendText(static_cast<const GumboNode*>(children.data[i]), out);
}

// One walk over the tree; an explicit stack so a deeply nested page cannot exhaust ours.
struct Walker {
    HtmlDocument& Doc;
    const QUrl& Base;
    std::vector<HtmlLink>& Links;
    std::vector<HtmlField>& Fields;
    std::vector<HtmlForm>& Forms;
    size_t BodyOffset = std::string::npos;

    void Visit(const GumboNode* root) {
        // Each stack entry carries the index of the form its node sits in (-1 for none), so a
        // field learns its form without a parent pointer.
        std::vector<std::pair<const GumboNode*, int>> stack{{root, -1}};
        while (!stack.empty()) {
            auto [node, form] = stack.back();
            stack.pop_back();
            if (node->type != GUMBO_NODE_ELEMENT)
                continue;
            const GumboElement& e = node->v.element;
            form = Element(e, node, form);
            // Children are pushed last-first so they pop in document order, which keeps links,
            // fields and forms in source order.
            for (unsigned i = e.children.length; i-- > 0;)
                stack.emplace_back(static_cast<const GumboNode*>(e.children.data[i]), form);
        }
    }

    int Element(const GumboElement& e, const GumboNode* node, int form) {
        switch (e.tag) {
        case GUMBO_TAG_BODY:
            // original_tag is empty for a body that gumbo inserted itself, so only a body written
            // in the source sets the offset, and the first one wins.
            if (BodyOffset == std::string::npos && e.original_tag.length > 0)
                BodyOffset = e.start_pos.offset;
            break;
        case GUMBO_TAG_A: {
            const QString href = Attr(e, "href");
            if (!href.isEmpty()) {
                QString text;
                AppendText(node, text);
                Links.push_back({Base.resolved(QUrl(href)).toString(), text});
            }
            break;
        }
        case GUMBO_TAG_FORM: {
            const QString action = Attr(e, "action");
            const QByteArray method =
                Attr(e, "method").trimmed().toUpper() == QLatin1String("POST") ? "POST" : "GET";
            Forms.push_back({action.isEmpty() ? Base.toString()
                                              : Base.resolved(QUrl(action)).toString(),
                             method});
            // Returning the new index makes this form the one carried down to every descendant of
            // the element.
            return static_cast<int>(Forms.size()) - 1;
        }
        case GUMBO_TAG_INPUT: {
            QString type = Attr(e, "type").trimmed().toLower();
            // A missing type counts as "text", so SetTextInputs reaches untyped inputs too.
            if (type.isEmpty())
                type = QStringLiteral("text");
            Fields.push_back({QStringLiteral("input"), type, Attr(e, "name"), Attr(e, "value"), form});
            break;
        }
        case GUMBO_TAG_TEXTAREA: {
            QString text;
            AppendText(node, text);
            Fields.push_back({QStringLiteral("textarea"), QStringLiteral("textarea"),
                              Attr(e, "name"), text, form});
            break;
        }
        default:
            break;
        }
        return form;
    }
};

bool LooksLikeHtml(const QByteArray& bytes) {
    const QByteArray head = bytes.left(4096).toLower();
    // A case-insensitive text search. A document without any of these tags in its first 4096 bytes
    // is reported as not HTML, even though it is still parsed.
    return head.contains("<html") || head.contains("<body") || head.contains("<!doctype html") ||
           head.contains("<a ") || head.contains("<form") || head.contains("<head");
}

} // namespace

HtmlDocument::HtmlDocument(const QByteArray& html, const QUrl& address) : m_address(address) {
    m_isHtml = LooksLikeHtml(html);
    const std::string source = html.toStdString();
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, source.data(),
                                                   source.size());
    if (!output)
        return;
    Walker walker{*this, m_address, m_links, m_fields, m_forms};
    walker.Visit(output->root);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    // Gumbo's offsets are byte positions in the UTF-8 source, so the slice is taken from the
    // std::string before conversion.
    const size_t from = walker.BodyOffset == std::string::npos ? 0 : walker.BodyOffset;
    m_body = QString::fromUtf8(source.data() + from, static_cast<qsizetype>(source.size() - from));
}

int HtmlDocument::SetTextInputs(const QString& value) {
    int n = 0;
    for (HtmlField& f : m_fields) {
        // Matches only the stored type "text", which includes inputs that had no type attribute.
        if (f.Tag == QLatin1String("input") && f.Type == QLatin1String("text")) {
            f.Value = value;
            ++n;
        }
    }
    return n;
}

int HtmlDocument::SetTextareas(const QString& value) {
    int n = 0;
    for (HtmlField& f : m_fields) {
        if (f.Tag == QLatin1String("textarea")) {
            f.Value = value;
            ++n;
        }
    }
    return n;
}

bool HtmlDocument::Click(const QString& inputType, FormSubmission& submission) const {
    const HtmlField* clicked = nullptr;
    for (const HtmlField& f : m_fields) {
        if (f.Tag == QLatin1String("input") && f.Type == inputType) {
            clicked = &f;
            break;
        }
    }
    // An input outside any form (Form -1) gives no submission.
    if (!clicked || clicked->Form < 0 || clicked->Form >= static_cast<int>(m_forms.size()))
        return false;
    QByteArray encoded;
    for (const HtmlField& f : m_fields) {
        if (f.Form != clicked->Form || f.Name.isEmpty())
            continue;
        const bool button = f.Type == QLatin1String("submit") || f.Type == QLatin1String("button") ||
                            f.Type == QLatin1String("image") || f.Type == QLatin1String("reset");
        const bool unchecked = f.Type == QLatin1String("checkbox") || f.Type == QLatin1String("radio");
        // The clicked button is sent with its name and value. Other buttons, all checkboxes and
        // radios (their checked state is not recorded) and file fields are left out, as are
        // nameless fields.
        if ((button && &f != clicked) || unchecked || f.Type == QLatin1String("file"))
            continue;
        if (!encoded.isEmpty())
            encoded += '&';
        // Fields join with "&" in document order; for example, q="a b" and lang="ja" give
        // "q=a%20b&lang=ja".
        encoded += QUrl::toPercentEncoding(f.Name) + '=' + QUrl::toPercentEncoding(f.Value);
    }
    const HtmlForm& form = m_forms[static_cast<size_t>(clicked->Form)];
    submission.Method = form.Method;
    if (form.Method == "POST") {
        submission.Url = form.Action;
        submission.Body = encoded;
    } else {
        QUrl url(form.Action);
        // The built query replaces any query already in the action address; StrictMode keeps the
        // percent-encoding exactly as built.
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
        submission.Url = url.toString(QUrl::FullyEncoded);
        submission.Body.clear();
    }
    return true;
}

} // namespace quavix::download
