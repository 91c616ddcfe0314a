/*
 * Runs the generate command. It reads the sizes of a synthetic meet from the arguments into a
 * TAqnMeetPlan, builds the meet with GenerateMeet and writes it with SaveMeet, where the file
 * ending picks plain or zipped output.
 */
#include "cli/cliArguments.h"
#include "cli/cliCommands.h"
#include "cli/cliCommon.h"
#include "format/aqnMeetGenerator.h"

#include <limits>

int RunGenerate(const QStringList &args)
{
  TCliArguments arguments(
      QStringLiteral("generate OUT --clubs N --persons M --events E [--seed S] [--results]"),
      QStringLiteral("Writes a synthetic meet."),
      {{QStringLiteral("OUT"), QStringLiteral("The file to write: .aqe plain, .aqz zipped.")}},
      {{QStringLiteral("clubs"), QStringLiteral("N"), QStringLiteral("Number of clubs.")},
       {QStringLiteral("persons"), QStringLiteral("M"), QStringLiteral("Persons in all.")},
       {QStringLiteral("events"), QStringLiteral("E"), QStringLiteral("Number of events.")},
       {QStringLiteral("seed"), QStringLiteral("S"),
        QStringLiteral("Seed of the generator; the same seed gives the same meet.")},
       {QStringLiteral("results"),
        {},
        QStringLiteral("Write the results of an earlier meet of the same persons instead of "
                       "the invitation.")}});
  arguments.Parse(args);
  TAqnMeetPlan plan;
  // The numbers are read only when parsing found no problem and no help was asked for. Otherwise
  // EarlyExit below ends the run and the plan is never used.
  if (arguments.Problem().isEmpty() && !arguments.HelpRequested()) {
    using namespace AqnMeetLimits;
    // Each upper bound comes from AqnMeetLimits. Persons may be 0, while clubs and events start at
    // 1.
    plan.Clubs = int(arguments.Number(QStringLiteral("clubs"), 1, MaxClubs).value_or(0));
    plan.Persons = int(arguments.Number(QStringLiteral("persons"), 0, MaxPersons).value_or(0));
    plan.Events = int(arguments.Number(QStringLiteral("events"), 1, MaxEvents).value_or(0));
    // The plan's own Seed is passed as the default, so without --seed the plan keeps the seed it
    // was created with.
    plan.Seed = std::uint32_t(
        arguments
            .Number(QStringLiteral("seed"), 0, std::numeric_limits<std::uint32_t>::max(), plan.Seed)
            .value_or(0));
    plan.Results = arguments.HasFlag(QStringLiteral("results"));
  }
  if (const auto exit = EarlyExit(arguments, false))
    return *exit;
  if (const QString problem = OutputNameProblem(arguments.Positional(0)); !problem.isEmpty())
    return Fail(cliUsage, problem);

  TAquon document(GenerateMeet(plan));
  // The output ending alone decides the format: .aqz gives a zipped file, any other name a plain
  // one.
  SaveMeet(document, arguments.Positional(0));
  return cliOk;
}
