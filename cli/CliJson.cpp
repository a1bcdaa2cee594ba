/*
 * Writes results as JSON text through CJsonWriter: a work's whole summary, the solved state
 * probabilities, or the evaluated characteristics. Each writer makes its own CJsonWriter over the
 * caller's stream, builds one root object and calls Finish after that object is closed. Nothing is
 * computed here, so the summary, the solution or the outcomes must be ready before the call. Texts
 * still in the model's code page pass through Utf8 on the way out.
 */
#include "CliJson.h"

#include "CliLoad.h"
#include "Cp1251.h"
#include "JsonWriter.h"
#include "WorkSummary.h"

namespace cli {

namespace {

// Splits the packed colour into a three-number array in the order red, green, blue. It writes the
// key itself, so it must be called while an object is open.
void Colour(CJsonWriter& json, const char* key, std::uint32_t colour) {
    json.Key(key)
        .BeginArray()
        .Integer(RedOf(colour))
        .Integer(GreenOf(colour))
        .Integer(BlueOf(colour))
        .EndArray();
}

// Writes every setting whatever the flags say: min, max and step appear even when "manual" is
// false. The title and the element name are held in cp1251 and are converted here.
void Axis(CJsonWriter& json, const char* key, const CAxisSettings& axis) {
    json.Key(key).BeginObject();
    json.Key("manual").Bool(axis.m_bManual);
    json.Key("min").Number(axis.m_dMin);
    json.Key("max").Number(axis.m_dMax);
    json.Key("step").Number(axis.m_dStep);
    json.Key("grid").Bool(axis.m_bGrid);
    json.Key("autoFont").Bool(axis.m_bAutoFont);
    json.Key("fontSize").Integer(axis.m_nFontSize);
    json.Key("title").String(Utf8(axis.m_strTitle));
    json.Key("log").Bool(axis.m_bLog);
    json.Key("fromZero").Bool(axis.m_bFromZero);
    json.Key("element").String(Utf8(axis.m_strElement));
    json.EndObject();
}

} // namespace

// The summary's own strings are written as they are, so they must already be UTF-8 when the
// summary is built; only the axis texts are converted, inside Axis. Model values go out as
// numbers, since the hex argument is false throughout.
void WriteSummaryJson(const CWorkSummary& summary, std::ostream& out) {
    CJsonWriter json(out);
    json.BeginObject();
    json.Key("file").String(summary.m_strFile);
    json.Key("student").BeginObject();
    json.Key("surname").String(summary.m_strSurname);
    json.Key("name").String(summary.m_strName);
    json.Key("group").String(summary.m_strGroup);
    json.Key("date").String(summary.m_strDate);
    json.EndObject();

    json.Key("states").Integer(summary.m_nStates);
    json.Key("steps").Integer(summary.m_nSteps);
    json.Key("maxSteps").Integer(static_cast<long long>(summary.m_nMaxSteps));
    json.Key("flags").BeginObject();
    // The key names come from the summary itself, so a flag added to m_Flags appears in the output
    // with no change here. Two flags with the same key would give the object a repeated name.
    for (const CWorkSummary::CFlag& flag : summary.m_Flags)
        json.Key(flag.m_Key).Bool(flag.m_bValue);
    json.EndObject();

    json.Key("elements").BeginArray();
    for (const CWorkSummary::CElement& element : summary.m_Elements)
        json.BeginObject()
            .Key("name")
            .String(element.m_strName)
            .Key("value")
            .Float(element.m_fValue, false)
            .EndObject();
    json.EndArray();

    // The off-diagonal cells that hold something, in state order, as the text summary lists them.
    json.Key("cells").BeginArray();
    for (const CWorkSummary::CCell& cell : summary.m_Cells) {
        json.BeginObject().Key("from").Integer(cell.m_nFrom).Key("to").Integer(cell.m_nTo);
        json.Key("element");
        // A cell without an element name keeps the key and gets null, so the cell objects all have
        // the same set of keys.
        if (cell.m_strElement)
            json.String(*cell.m_strElement);
        else
            json.Null();
        json.Key("elementIndex").Integer(cell.m_nElementIndex);
        json.Key("rate").Float(cell.m_fRate, false);
        json.Key("coefficient").Float(cell.m_fCoefficient, false);
        json.EndObject();
    }
    json.EndArray();

    json.Key("probabilities");
    // Null means that the summary holds no probabilities; an empty array would mean that it holds
    // a list with nothing in it. The sweep settings below make the same distinction.
    if (summary.m_Probabilities) {
        json.BeginArray();
        for (const float p : *summary.m_Probabilities)
            json.Float(p, false);
        json.EndArray();
    } else {
        json.Null();
    }

    json.Key("characteristics").BeginArray();
    for (const CWorkSummary::CCharacteristic& c : summary.m_Characteristics)
        json.BeginObject()
            .Key("name")
            .String(c.m_strName)
            .Key("formula")
            .String(c.m_strFormula)
            .Key("value")
            .Float(c.m_fValue, false)
            .EndObject();
    json.EndArray();

    json.Key("sweep");
    if (summary.m_VarSettings) {
        json.BeginArray();
        for (const CWorkSummary::CVarSetting& s : *summary.m_VarSettings) {
            json.BeginObject().Key("element");
            if (s.m_strElement)
                json.String(*s.m_strElement);
            else
                json.Null();
            json.Key("initial").Float(s.m_fInitial, false);
            json.Key("step").Float(s.m_fStep, false);
            json.Key("saved").Float(s.m_fSaved, false);
            json.EndObject();
        }
        json.EndArray();
    } else {
        json.Null();
    }
    json.Key("sweepResults");
    // Only the dimensions of the result table are written, not its values.
    if (summary.m_VarResults)
        json.BeginObject()
            .Key("rows")
            .Integer(summary.m_VarResults->m_nRows)
            .Key("steps")
            .Integer(summary.m_VarResults->m_nSteps)
            .EndObject();
    else
        json.Null();

    json.Key("graphs").BeginArray();
    for (const CWorkSummary::CGraph& g : summary.m_Graphs) {
        json.BeginObject().Key("name").String(g.m_strName);
        json.Key("characteristic");
        // The test asks whether an index is present, not what it is, so characteristic 0 is
        // written as 0 and not as null.
        if (g.m_nCharacteristic)
            json.Integer(*g.m_nCharacteristic);
        else
            json.Null();
        Colour(json, "lineColor", g.m_crLine);
        json.Key("lineStyle").Integer(g.m_nLineStyle);
        json.Key("lineWidth").Integer(g.m_nLineWidth);
        Colour(json, "markerColor", g.m_crMarker);
        json.Key("markerType").Integer(g.m_nMarkerType);
        json.Key("markerSize").Integer(g.m_nMarkerSize);
        json.EndObject();
    }
    json.EndArray();

    json.Key("axes").BeginObject();
    Axis(json, "y", summary.m_AxisY);
    Axis(json, "x", summary.m_AxisX);
    // The label width belongs to the "axes" object, beside "y" and "x", and not to the "y" axis
    // object.
    json.Key("yLabelWidth").Number(summary.m_dYLabelWidth);
    json.EndObject();
    json.EndObject();
    json.Finish();
}

// A probability's position in the array is its state number. The count of labels is not compared
// with the model's size, so the caller must pass one label for each state, in state order, or none
// at all.
void WriteProbabilitiesJson(const CModel& model, bool hex, std::ostream& out,
                            const std::vector<std::string>& labels) {
    CJsonWriter json(out);
    json.BeginObject().Key("probabilities").BeginArray();
    // The loop below reads GetSize() entries through this pointer, so the model must hold a
    // solution of that length.
    const float* p = model.GetProbabilities();
    for (std::uint16_t k = 0; k < model.GetSize(); ++k)
        json.Float(p[k], hex);
    json.EndArray();
    if (!labels.empty()) {
        json.Key("labels").BeginArray();
        for (const std::string& label : labels)
            json.String(Utf8(label));
        json.EndArray();
    }
    json.EndObject();
    json.Finish();
}

void WriteCharacteristicsJson(const std::vector<evaluation::COutcome>& characteristics, bool hex,
                              std::ostream& out) {
    CJsonWriter json(out);
    json.BeginObject().Key("characteristics").BeginArray();
    for (const evaluation::COutcome& c : characteristics) {
        json.BeginObject().Key("name").String(Utf8(c.m_strName)).Key("value");
        // Presence decides here as well: a characteristic that evaluates to 0 is written as a
        // number. The "error" key exists only beside a null value, so a reader can test for either
        // one.
        if (c.m_Value)
            json.Float(*c.m_Value, hex);
        else
            json.Null().Key("error").String(Utf8(c.m_strFailure));
        json.EndObject();
    }
    json.EndArray().EndObject();
    json.Finish();
}

} // namespace cli
