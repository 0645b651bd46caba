#pragma once
#include "data/Dataset.h"

#include <QMap>
#include <QString>
#include <QStringList>

// One report made ready for printing: the HTML document that its template produced.
struct RenderedReport {
  QString name;   // the report's name in its project
  QString title;  // the document's title (the preview's caption, the PDF's title)
  QString html;
  bool landscape = false;
};

// Where an executed report goes: the print preview on screen, a PDF file, or (in tests) a
// recorder. The report layer decides what to print; an output decides how it is shown.
class ReportOutput {
 public:
  virtual ~ReportOutput() = default;
  virtual void Present(const RenderedReport& report) = 0;
};

// The report engine. A report project is an XML file of our own holding named reports, each a
// Mustache template of an HTML document:
//
//   <TallyvexReportProject version="1">
//     <Report name="Outstanding" title="Outstanding invoices" orientation="landscape">
//       <Template><![CDATA[ <h1>{{LibraryName}}</h1> {{#rows}}...{{/rows}} ]]></Template>
//     </Report>
//   </TallyvexReportProject>
//
// It is driven as the report runs expect: set the project file, Open, set parameters and data
// sets, execute a named report, Close. A template sees
//   - every parameter by its name ({{LibraryName}}: the site's LocalInfo columns);
//   - every data set by its name as a list of rows, each row's columns by column name with the
//     text a grid shows ({{#rows}}{{Amount}}{{/rows}}), "{name}_count" (its number of rows) and
//     "{name}_totals" (the sum of each money column, as currency text: {{rows_totals.Amount}});
//   - a related data set under each row of its master (Relate);
//   - ReportName, ReportTitle and PrintedDate.
// Values are HTML-escaped unless written {{{triple}}}. An empty value is false, so that a section
// {{#Address2}}...{{/Address2}} is left out where the value is empty.
class ReportProject {
 public:
  // The data set that a report run hands to its report: the rows of the report query.
  static inline const QString kRows = QStringLiteral("rows");

  void SetProjectFile(const QString& path) { projectFile_ = path; }
  const QString& ProjectFile() const { return projectFile_; }

  // Reads the project file; throws an AppError naming the file when it cannot be read or is
  // not a report project of ours.
  void Open();
  void Close();
  bool Active() const { return active_; }
  QStringList ReportNames() const { return templates_.keys(); }

  void SetParam(const QString& name, const QString& value) { params_[name] = value; }
  void SetDataset(const QString& name, const Dataset& data) { datasets_[name] = data; }
  // Puts under every row of Master the rows of Detail whose KeyColumns hold the same values
  // (a list named like Detail, with its own "_count" and "_totals"). Detail stays available
  // on its own too.
  void Relate(const QString& master, const QString& detail, const QStringList& keyColumns);

  // The named report filled with the parameters and data sets; throws an AppError naming the
  // project file and the report when the project lacks it or its template is broken.
  RenderedReport Render(const QString& reportName) const;
  // Render and hand the result to Output.
  void ExecuteReport(const QString& reportName, ReportOutput& output) const { output.Present(Render(reportName)); }

 private:
  struct Report {
    QString title;
    QString templateText;
    bool landscape = false;
  };
  struct Relation {
    QString master;
    QString detail;
    QStringList keyColumns;
  };

  QString projectFile_;
  bool active_ = false;
  QMap<QString, Report> templates_;
  QMap<QString, QString> params_;
  QMap<QString, Dataset> datasets_;
  QList<Relation> relations_;
};

// The root element and version of our report project files.
inline const QString kReportProjectRoot = QStringLiteral("TallyvexReportProject");

// Whether Path names a report project of ours: a file ending in ".rav" whose first element
// is our root element. A file of that ending made by another program is not one.
bool IsReportProjectFile(const QString& path);

// The folder of the site's report project files: "Reports" in the program's folder.
QString ProgramReportsFolder();
// The project file of report ReportName in Folder: "{Folder}/{ReportName}.rav".
QString ReportProjectFile(const QString& folder, const QString& reportName);

// A project file's text holding the given reports (name, title, template), landscape where
// they are wide. For the starter projects of the administrator's tool and for tests.
struct ReportDefinition {
  QString name;
  QString title;
  QString templateText;
  bool landscape = false;
};
QByteArray ReportProjectText(const QList<ReportDefinition>& reports);
