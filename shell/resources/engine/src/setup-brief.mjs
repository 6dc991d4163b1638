// The part of a setup brief that asks an agent to set a project up for Quendry.

const CONFIG_FORMAT = `## 1. The project configuration

Write a complete \`.quendry/project.json\` in the project folder: one JSON object.
Fields that are not listed here are dropped; missing ones take the default shown.

| Field | Type | Default | Meaning |
| --- | --- | --- | --- |
| version | the number 1 | 1 | format version |
| name | text, not empty | required | the project's name |
| screens | list of screens | required | every screen of the app, in display order |
| edges | list of edges | [] | navigation from one screen to another |
| build | command | none | build command, used when there is no native preview |
| capture | command | none | capture command (section 2) |
| cleanup | command | none | runs after every capture |
| autoCapture | true or false | false | capture again when sources change |
| sharedFiles | list of paths | [] | files that every screen depends on |
| device | text | "" | capture device identifier |
| deviceName | text | none | capture device name |
| locale | text | "en-US" | capture locale |
| refreshMode | "all" or "dependencies" | "all" | when the build refreshes |
| sourceRoots | list of paths | [] | source folders |
| nativePreview | native preview | none | live native canvas (section 3) |

Screen: \`id\` (stable, not empty, unique), \`title\` (not empty), \`group\` (the region of the
app, default "App"), \`files\` (the screen's source files), \`states\` (default one state
\`{"id": "default", "name": "Default"}\`; each state has \`id\`, \`name\` and an optional
\`description\`: the distinct looks a screen has, such as empty, loading or error), \`platform\`
("ios", "android", "web" or "desktop"; default "ios").

Edge: \`id\`, \`from\` and \`to\` (screen ids), \`action\` (text), \`condition\` (default ""),
\`evidence\` ("declared", "observed" or "verified"; default "declared").

Command: \`program\` (the program to run, not empty; run without a shell), \`args\` (list of
texts, default []), \`timeoutSeconds\` (whole number from 1 to 7200, default 300).

Every path in \`files\`, \`sharedFiles\` and \`sourceRoots\` is relative to the project folder
(no leading "/", no drive letter, no ".." part).
`;

const CAPTURE_CONTRACT = `## 2. A capture command

Add a \`capture\` command that takes a screenshot of every screen state it is asked for.
Quendry runs it without a shell, in the project folder, in its own process group, within its
\`timeoutSeconds\`; a configured \`build\` runs first and \`cleanup\` after. It receives:

- \`ORVEL_PROJECT_ROOT\`: the project folder;
- \`ORVEL_CAPTURE_SCREENS\`: a JSON list of the screen ids to capture;
- \`ORVEL_CAPTURE_OUTPUT\`: an empty folder for the results.

It writes one PNG image per screen state into \`ORVEL_CAPTURE_OUTPUT\`, then \`manifest.json\`:

    {"captures": [{"screenId": "home", "stateId": "empty", "file": "home--empty.png",
      "platform": "web", "device": "", "deviceName": "Phone", "locale": "en-US",
      "verified": false, "note": ""}],
     "edges": [{"id": "home-to-search", "from": "home", "to": "search",
      "action": "search", "evidence": "observed"}]}

Defaults: \`stateId\` "default", \`platform\` "ios", \`device\` "", \`locale\` "en-US",
\`verified\` false, \`note\` ""; at most 2,000 captures. Files must lie inside the output folder.
A non-zero exit, a time-out or an invalid manifest stores nothing. Reported edges are merged
into the configuration.
`;

const NATIVE_CONTRACT = `## 3. The native preview build contract (when the app is native)

A native app gets a live canvas through a dedicated development target that links the local
package \`native/OrvelLiveKit\` and shows the app's own views for each screen and state from
deterministic fixtures, without the production entry point. Configure it as:

    "nativePreview": {"target": "ios-on-mac", "autoReload": true,
      "build": {"program": "scripts/build-preview", "args": [], "timeoutSeconds": 1200}}

\`target\` is "macos" for a pure SwiftUI macOS target and "ios-on-mac" for an iOS app on Apple
silicon. The build command runs in the project folder and receives \`ORVEL_PROJECT_ROOT\`
(the project folder), \`ORVEL_NATIVE_REVISIONS\` (a JSON object from screen ids to source
fingerprints) and \`ORVEL_NATIVE_OUTPUT\` (the path of an output file that Quendry owns). After
building and signing, it writes a JSON object to that path whose \`appPath\` is the absolute
path of the built app. The app bundles \`.quendry/project.json\` as \`orvel-project.json\` with a
\`nativeBuild\` object holding the build's \`sourceRevisions\` and an ISO 8601 \`builtAt\`.
Builds run one at a time; a failed build keeps the last working canvas.

Leave \`nativePreview\` out when the app is not native or has no such target yet.
`;

/** The setup request, the formats it asks for, and the project's configuration as it stands. */
export function setupSection(project) {
  return [
    '## What to do',
    '',
    'Set this project up for Quendry: find every screen of the app and its states in the source, and',
    'write the configuration and commands below. Quendry reads `.quendry/project.json` again when you',
    'finish; an invalid file fails this task with the reason.',
    '',
    CONFIG_FORMAT,
    CAPTURE_CONTRACT,
    NATIVE_CONTRACT,
    '## The configuration as it stands',
    '',
    ...JSON.stringify(project.config, null, 2)
      .split('\n')
      .map((line) => `    ${line}`),
    '',
  ].join('\n');
}
