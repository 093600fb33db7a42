// A host that loads the addons through import.
import exerciseModule from './exercise.cjs';

const report = (kind, value) => console.log(JSON.stringify([kind, value]));

exerciseModule.exercise((name) => import(name), report).catch((error) => {
  console.error(error.stack);
  process.exitCode = 1;
});
